/*
 * `showPage` dispatches each page item by its variant type to the view's word or punctuation
 * adder, and `drawingSettings` returns fixed drawing sizes.
 */
#include "reader/view/PageShow.h"

#include "reader/view/ctlTarnlow.h"

void showPage(ctlTarnlow& view, const PageCollection& page, int number) {
    view.Clear();
    for (const PageItem& item : page) {
        if (const auto* word = std::get_if<std::shared_ptr<clsStoryWord>>(&item)) view.AddWord(*word);
        else if (const auto* mark = std::get_if<std::shared_ptr<clsPunctuation>>(&item)) view.AddPun(*mark);
    }
    // The page number is clamped to fit a qint16, so page 40000 shows as 32767.
    view.setPage(qint16(std::min(number, 32767)));
    view.SetPageShow(true);
}

clsNovelValue drawingSettings() {
    clsNovelValue v;
    v.iEnglishFontSize = 11;
    v.iWordSpearWidth = 150;
    v.sChineseFontName = QStringLiteral("WenQuanYi Micro Hei");
    return v;
}
