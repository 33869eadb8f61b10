#pragma once
// Which font fills a missing glyph depends on locale and installed fonts, so windows with
// Chinese texts name their family outright.
#include <QFont>
#include <QStringList>

QFont chineseFont(QFont base);
