/*
 * Replaces the font's family list with one fixed family; size and weight are kept.
 */
#include "shared/controls/ChineseFont.h"

QFont chineseFont(QFont base) {
    base.setFamilies(QStringList{QStringLiteral("WenQuanYi Micro Hei")});
    return base;
}
