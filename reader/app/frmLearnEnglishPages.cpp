// Paging through the document: the page view, the English pane and the Chinese rendering
// filled from one page, and the page's context menu.
#include "reader/app/frmLearnEnglish.h"

#include "reader/core/clsFileExp.h"
#include "reader/core/clsNovelTemp.h"
#include "reader/view/ctlTarnlow.h"
#include "shared/controls/cPopupMenu.h"

#include <QCoreApplication>
#include <QTextEdit>

namespace {

// The page context menu's entries; 1-based as the pop-up answers.
const QStringList kPageMenu = {QStringLiteral("第一页"), QStringLiteral("上一页"), QStringLiteral("下一页"),
                               QStringLiteral("刷新"),   QStringLiteral("-"),      QStringLiteral("页顶"),
                               QStringLiteral("页尾")};

}  // namespace

// A page from the pager is a PageCollection of word and punctuation items whose last item holds
// the page's English text. showWholePage feeds the items to Tarnlow and the text to oFile,
// afterPageShown updates the page number and status, and RefreshChinesePane rebuilds the Chinese
// pane from the pager's current page. FirstPage re-initialises the pager and takes its top page,
// NextPage and PrevPage step from the current one, and RefreshPage redraws it in place; turnPage
// and the context menu route to these.
void frmLearnEnglish::showWholePage(const PageCollection& page) {
    // Every item but the last is a word or punctuation mark, and other kinds are skipped; callers
    // pass only non-empty pages because back() needs an item.
    for (size_t i = 0; i + 1 < page.size(); ++i) {
        if (const auto* word = std::get_if<std::shared_ptr<clsStoryWord>>(&page[i])) Tarnlow->AddWord(*word);
        else if (const auto* mark = std::get_if<std::shared_ptr<clsPunctuation>>(&page[i])) Tarnlow->AddPun(*mark);
    }
    // If the last item holds anything but text, oFile keeps its content.
    if (const auto* text = std::get_if<QString>(&page.back())) oFile->setPlainText(*text);
}

void frmLearnEnglish::afterPageShown(bool chinese) {
    Tarnlow->refshScollb();
    // The page number is clamped to fit qint16: page 40000 shows as 32767.
    Tarnlow->setPage(qint16(std::min(CurrentPager->CurStateNumber(), 32767)));
    Tarnlow->SetPageShow(true);
    status(QStringLiteral("第 %1 页读取完毕.").arg(CurrentPager->CurStateNumber()));
    RefreshChinesePane(chinese);
}

void frmLearnEnglish::FirstPage() {
    if (!CurrentDocument || !CurrentPager) return;
    SetBusy(false);
    status(QStringLiteral("正在读取数据页"));
    Tarnlow->Clear();
    // Lets the cleared view and the status paint before the pager starts work, while user input
    // stays queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    CurrentPager->Init(document());
    Tarnlow->oDocument = document();
    QString text;
    const auto page = CurrentPager->getTopWordList(text);
    // Cleared again after the fetch so showWholePage starts from an empty view whatever the fetch
    // drew.
    Tarnlow->Clear();
    status(QStringLiteral("解译完毕,正在更新页面."));
    if (page && !page->empty()) showWholePage(*page);
    else oFile->clear();
    afterPageShown(true);
    SetBusy(true);
}

void frmLearnEnglish::NextPage() {
    if (!CurrentDocument || !CurrentPager) return;
    SetBusy(false);
    Tarnlow->Clear();
    QString text;
    const auto page = CurrentPager->getNextWordList(text);
    Tarnlow->Clear();
    // Past the last page both panes are emptied and the end is reported; no Chinese refresh runs.
    if (!page || page->empty()) {
        oFile->clear();
        txtChinese->clear();
        Tarnlow->RefshPageNum();
        status(QStringLiteral("文章已经到末尾."));
        SetBusy(true);
        return;
    }
    status(QStringLiteral("解译完毕,正在更新页面."));
    oFile->clear();
    showWholePage(*page);
    afterPageShown(true);
    SetBusy(true);
}

void frmLearnEnglish::PrevPage() {
    if (!CurrentDocument || !CurrentPager) return;
    Tarnlow->Clear();
    QString text;
    const auto page = CurrentPager->getPrevWordList(text);
    Tarnlow->Clear();
    status(QStringLiteral("解译完毕,正在更新页面."));
    oFile->clear();
    if (page && !page->empty()) showWholePage(*page);
    afterPageShown(true);
}

void frmLearnEnglish::RefreshPage(bool chinese) {
    if (!CurrentPager) return;
    Tarnlow->Clear();
    status(QStringLiteral("正在输出数据到页面 ..."));
    const auto& page = CurrentPager->CurState();
    if (page && !page->empty()) showWholePage(*page);
    Tarnlow->RefshPageNum();
    status(QStringLiteral("页面输出完毕 ."));
    RefreshChinesePane(chinese);
}

void frmLearnEnglish::RefreshChinesePane(bool flag) {
    if (!flag) return;
    txtChinese->clear();
    status(QStringLiteral("正在刷新中文."));
    QString text;
    if (CurrentPager && CurrentPager->CurState()) {
        const PageCollection& page = *CurrentPager->CurState();
        for (size_t i = 0; i + 1 < page.size(); ++i) {
            if (const auto* occurrence = std::get_if<std::shared_ptr<clsStoryWord>>(&page[i])) {
                clsStoryWord& o = **occurrence;
                if (o.bHideChinese) continue;
                // A word with no dictionary entry, no meanings, or marked to use English is
                // written as its English with spaces around it; otherwise its first meaning is
                // written.
                if (!o.Word() || o.Word()->ChineseCount() == 0 || o.bUseEnglish)
                    text += u' ' + o.English() + u' ';
                else
                    text += o.FirstChinese(display_.bHideCX);
            } else if (const auto* mark = std::get_if<std::shared_ptr<clsPunctuation>>(&page[i])) {
                const qint32 code = (*mark)->Asc();
                // Carriage return and line feed, codes 13 and 10, become line breaks; other marks
                // use their text form.
                text += code == 13 || code == 10 ? QString(QChar(code)) : (*mark)->toString();
            }
        }
    }
    txtChinese->setPlainText(text);
    status(QStringLiteral("页读取完毕."));
}

void frmLearnEnglish::pageMenu(const QPoint& at) {
    cPopupMenu menu(this);
    // PopupArrayAt answers the 1-based entry chosen, or 0 when nothing is; entry 5 is the
    // separator.
    runPageMenuEntry(menu.PopupArrayAt(kPageMenu, at));
}

void frmLearnEnglish::turnPage(bool forward) {
    if (!CurrentDocument || !CurrentPager) return;
    if (forward) {
        NextPage();
        return;
    }
    // On page 1 with content, paging back does nothing; an empty current page still lets PrevPage
    // run.
    if (CurrentPager->CurStateNumber() <= 1 && CurrentPager->CurState() && !CurrentPager->CurState()->empty()) return;
    // Paging back, the reader goes on from the end of the page before.
    PrevPage();
    Tarnlow->SetPageShow(false);
}

void frmLearnEnglish::runPageMenuEntry(int entry) {
    if (entry == 0 || !CurrentDocument) return;
    // The view is re-pointed at the current document before any entry acts; entries 6 and 7 jump
    // to the page's top and end.
    Tarnlow->oDocument = document();
    switch (entry) {
    case 1: FirstPage(); break;
    case 2: PrevPage(); break;
    case 3: NextPage(); break;
    case 4: RefreshPage(true); break;
    case 6: Tarnlow->SetPageShow(true); break;
    case 7: Tarnlow->SetPageShow(false); break;
    default: break;
    }
}
