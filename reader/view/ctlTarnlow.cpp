#include "reader/view/ctlTarnlow.h"

#include "common/MessageBox.h"
#include "reader/core/clsDocument.h"
#include "reader/view/PictureArea.h"
#include "reader/view/Twips.h"
#include "reader/view/ctlSentence.h"
#include "reader/view/myWordControl.h"
#include "shared/controls/ctlMouseWheel.h"

#include <QAccessible>
#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

namespace {

constexpr double editPanelWidth = 2800;
const QColor deskColour(0x5d, 0x6d, 0x82);
// The band's nine lines, as offsets below its top, and their colours.
constexpr double bandOffsets[] = {3, 15, 30, 45, 60, 75, 90, 105, 120};
const QColor buttonFace(0xe4, 0xe7, 0xec), windowBackground(Qt::white), inactiveTitle(0x9c, 0xad, 0xc6);
const QColor bandColours[] = {buttonFace, windowBackground, buttonFace, inactiveTitle, buttonFace,
                              windowBackground, buttonFace, inactiveTitle, buttonFace};

QString pageText(int page) { return QStringLiteral("第 %1 页").arg(page); }

}  // namespace

const QString& ctlTarnlow::banner() {
    static const QString text = QStringLiteral("Brindlemark 英汉对照阅读");
    return text;
}

ctlTarnlow::ctlTarnlow(const clsNovelValue* settings, QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      NovelTree_(new QTreeWidget(this)),
      picDesk_(new QWidget(this)),
      picView_(new PictureArea(picDesk_)),
      tbsco_(new QScrollBar(Qt::Vertical, this)),
      lrsco_(new QScrollBar(Qt::Horizontal, this)),
      myWord_(new myWordControl(picDesk_)),
      wheel_(new ctlMouseWheel(this)) {
    NovelTree_->setHeaderHidden(true);
    NovelTree_->hide();
    // The sheet itself takes the keyboard; its parts pass on the keys they do not use.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("阅读页"));
    cursorFrame_ = new QFrame(picView_);
    cursorFrame_->setObjectName(QStringLiteral("wordCursor"));
    cursorFrame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    cursorFrame_->setStyleSheet(
        QStringLiteral("QFrame#wordCursor { border: 2px solid #2f6fb5; border-radius: 3px; background: transparent; }"));
    cursorFrame_->hide();
    connect(myWord_, &myWordControl::Resized, this, [this] {
        if (myWord_->isVisible()) placeCard();
    });
    picDesk_->setAutoFillBackground(true);
    QPalette desk = picDesk_->palette();
    desk.setColor(QPalette::Window, deskColour);
    picDesk_->setPalette(desk);
    picDesk_->installEventFilter(this);
    picView_->setBackground(windowBackground);
    surface_.setMyDevice(picView_);
    connect(picView_, &PictureArea::moved, this, &ctlTarnlow::hideCard);
    connect(picView_, &PictureArea::pressed, this, [this](QMouseEvent* e) {
        if (e->button() != Qt::LeftButton) return;
        hideCard();
        myWord_->Clear();
    });
    connect(picView_, &PictureArea::released, this, [this](QMouseEvent* e) {
        if (e->button() == Qt::RightButton) rightClick();
    });
    connect(picView_, &PictureArea::focused, this, [this] { startWheel(picView_); });
    connect(picView_, &PictureArea::unfocused, wheel_, &ctlMouseWheel::ProEnd);
    tbsco_->installEventFilter(this);
    connect(tbsco_, &QScrollBar::valueChanged, this, [this](int value) {
        pageTop_ = 100 - value;
        movePage();
    });
    connect(lrsco_, &QScrollBar::valueChanged, this, [this](int value) {
        pageLeft_ = 200 - value;
        movePage();
    });
    connect(myWord_, &myWordControl::SelectChinese, this, [this](qint32, qint16) {
        relayout();
        hideCard();
        emit SelectChinese();
        emit DocumentChanged();
    });
    connect(myWord_, &myWordControl::UpdateFirstChineseMap, this, &ctlTarnlow::cardChose);
    connect(myWord_, &myWordControl::DeleteChineseMap, this, &ctlTarnlow::cardDeleted);
    connect(myWord_, &myWordControl::WordChanged, this, [this](qint16) {
        if (const clsStoryWord* o = myWord_->thisWord()) followWord(o->Word());
        relayout();
        emit DocumentChanged();
    });
    connect(wheel_, &ctlMouseWheel::MouseWhell, this, [this](int direction, QObject*) { wheelNotch(direction); });

    auto* first = new ctlSentence(settings_, picView_);
    first->hide();
    rows_.push_back(first);
    rowTops_.push_back(firstRowTop);
    connect(first, &ctlSentence::MouseMoveWord, this, [this](clsStoryWord* w, qint32 left) { hovered(0, w, left); });
    connect(first, &ctlSentence::WorkAreaMouseRightClick, this, &ctlTarnlow::rightClick);
    first->getViewControl()->installEventFilter(this);

    setPageSize(9);
    layoutView();
    first->setRowWidth(0.9 * pageWidth_);
    first->move(px(rowLeft), px(firstRowTop));
    RefshPageNum();
}

ctlTarnlow::~ctlTarnlow() { wheel_->ProEnd(); }

double ctlTarnlow::tw(int pixels) const { return twips::fromPixels(pixels, this); }
int ctlTarnlow::px(double twips) const { return twips::toPixels(twips, this); }

void ctlTarnlow::layoutView() {
    const double deskLeft = editMode_ ? editPanelWidth + 100 : 100;
    NovelTree_->setVisible(editMode_);
    const double deskHeight = tw(height()) - 10 - tw(lrsco_->sizeHint().height());
    const double deskWidth = tw(width()) - tw(tbsco_->sizeHint().width()) - 10 - deskLeft;
    NovelTree_->setGeometry(px(10), px(10), px(editPanelWidth), std::max(0, px(deskHeight)));
    picDesk_->setGeometry(px(deskLeft), px(10), std::max(0, px(deskWidth)), std::max(0, px(deskHeight)));
    tbsco_->setGeometry(px(deskLeft + deskWidth - 10), px(10), tbsco_->sizeHint().width(), std::max(0, px(deskHeight)));
    lrsco_->setGeometry(0, px(10 + deskHeight), std::max(0, px(deskLeft + deskWidth) + tbsco_->sizeHint().width()),
                        lrsco_->sizeHint().height());
    refshScollb();
}

void ctlTarnlow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutView();
}

void ctlTarnlow::refshScollb() {
    const double deskWidth = tw(picDesk_->width()), deskHeight = tw(picDesk_->height());
    if (pageHeight_ > deskHeight) {
        const int max = int(std::lround(std::fabs(pageHeight_ - deskHeight) + 1500));
        tbsco_->setRange(1, max);
        tbsco_->setSingleStep(max / 10);
        tbsco_->setPageStep(int(std::lround(max / 2.0)));
        tbsco_->setEnabled(true);
        pageTop_ = 100 - tbsco_->value();
    } else {
        pageTop_ = 100;
        tbsco_->setEnabled(false);
    }
    bool horizontal = false;
    switch (pageStyle_) {
    case 0:
        if (pageWidth_ <= deskWidth) pageLeft_ = 200;
        else horizontal = true;
        break;
    case 1:
        if (deskWidth >= pageWidth_ + 200) pageLeft_ = deskWidth - pageWidth_ - 200;
        else horizontal = true;
        break;
    case 2:
        if (pageWidth_ > deskWidth) {
            pageLeft_ = 200;
            horizontal = true;
        } else {
            const double centred = std::fabs(deskWidth - pageWidth_) / 2;
            pageLeft_ = centred > 0 ? centred : 200;
        }
        break;
    default:
        movePage();
        return;
    }
    if (horizontal) {
        const int max = int(std::lround(std::fabs(deskWidth - pageWidth_) + 300));
        lrsco_->setRange(1, max);
        lrsco_->setSingleStep(max / 10);
        lrsco_->setPageStep(max / 2);
        lrsco_->setEnabled(true);
        if (pageStyle_ != 2) pageLeft_ = 200 - lrsco_->value();
    } else {
        lrsco_->setEnabled(false);
    }
    movePage();
}

void ctlTarnlow::movePage() {
    picView_->setGeometry(px(pageLeft_), px(pageTop_), px(pageWidth_), px(pageHeight_));
    if (myWord_->isVisible()) placeCard();
}

void ctlTarnlow::setPageHeight(double height) {
    pageHeight_ = height;
    movePage();
}

void ctlTarnlow::Clear() {
    clearRows();
    hideCard();
    myWord_->Clear();
    cursorRow_ = cursorCell_ = -1;
}

void ctlTarnlow::clearRows() {
    items_.clear();
    rows_[0]->Clear();
    full_ = false;
    // Rows past the first leave the page; they are kept, hidden, to be used again.
    for (size_t i = rows_.size() - 1; i >= 1; --i) {
        rows_[i]->hide();
        rows_[i]->Clear();
        spareRows_.push_back(rows_[i]);
    }
    rows_.resize(1);
    rowTops_.resize(1);
    rows_[0]->hide();
    lastHover_ = 0;
    cursorFrame_->hide();
    current_ = nullptr;
    rowWords_ = 0;
    newRow_ = false;
    surface_.ClearPage();
    const QScreen* screen = this->screen();
    setPageHeight(1.5 * twips::fromDevice(screen ? screen->geometry().height() : 768, logicalDpiY()));
}

void ctlTarnlow::startNewRow(bool forced) {
    rowTops_[0] = firstRowTop;
    rows_[0]->move(px(rowLeft), px(firstRowTop));
    if (!current_) {
        current_ = rows_[0];
        current_->show();
        return;
    }
    if (rowWords_ < 1 || (!forced && !current_->IsFull())) return;
    ctlSentence* row = nullptr;
    if (!spareRows_.empty()) {
        row = spareRows_.back();
        spareRows_.pop_back();
    } else {
        row = new ctlSentence(settings_, picView_);
        connect(row, &ctlSentence::MouseMoveWord, this,
                [this, row](clsStoryWord* w, qint32 left) { hovered(indexOf(row), w, left); });
        connect(row, &ctlSentence::WorkAreaMouseRightClick, this, &ctlTarnlow::rightClick);
        row->getViewControl()->installEventFilter(this);
        row->hide();
    }
    row->setRowWidth(rows_[0]->rowWidth());
    row->SetShowRowState(rows_[0]->showRowState());
    rows_.push_back(row);
    rowTops_.push_back(rowTops_.back());
    current_ = row;
    rowWords_ = 0;
    newRow_ = true;
}

int ctlTarnlow::indexOf(const ctlSentence* row) const {
    return int(std::find(rows_.begin(), rows_.end(), row) - rows_.begin());
}

void ctlTarnlow::placePendingRow(bool grow) {
    if (!newRow_ || rows_.size() < 2) return;
    const size_t n = rows_.size() - 1;
    rowTops_[n] = rowTops_[n - 1] + rowSpacing * ctlSentence::rowHeight;
    rows_[n]->move(px(rowLeft), px(rowTops_[n]));
    if (grow && rowTops_[n] + ctlSentence::rowHeight > pageHeight_) {
        setPageHeight(pageHeight_ + 3 * ctlSentence::rowHeight);
        refshScollb();
    }
    newRow_ = false;
    rows_[n]->show();
}

void ctlTarnlow::checkFull() {
    if (current_ && current_->IsFull() && rowTops_.back() + ctlSentence::rowHeight + 500 > pageHeight_) full_ = true;
}

void ctlTarnlow::AddWord(const std::shared_ptr<clsStoryWord>& sWord) {
    items_.emplace_back(sWord);
    startNewRow(false);
    if (!current_->AddWord(sWord)) {
        startNewRow(false);
        current_->AddWord(sWord);  // a word wider than an empty row is not shown
    }
    ++rowWords_;
    placePendingRow(true);
    checkFull();
}

void ctlTarnlow::AddPun(const std::shared_ptr<clsPunctuation>& mark) {
    items_.emplace_back(mark);
    if (mark->Asc() == 32) return;
    if (mark->Asc() == 13 || mark->Asc() == 10) {
        startNewRow(true);
        return;
    }
    if (!current_) startNewRow(false);
    if (!current_->AddPunctuation(mark)) {
        startNewRow(false);
        current_->AddPunctuation(mark);
    }
    placePendingRow(false);
    checkFull();
}

void ctlTarnlow::relayout() {
    const auto items = std::move(items_);
    const int top = tbsco_->value(), left = lrsco_->value();
    // The cursor and the card stay on their words, wherever the new rows put them.
    const clsStoryWord* cursorWord = cursorRow_ >= 0 ? rows_[size_t(cursorRow_)]->cells()[size_t(cursorCell_)].storyWord() : nullptr;
    const bool card = myWord_->isVisible();
    cardRow_ = -1;
    clearRows();
    for (const auto& item : items) {
        if (const auto* word = std::get_if<std::shared_ptr<clsStoryWord>>(&item)) AddWord(*word);
        else AddPun(std::get<std::shared_ptr<clsPunctuation>>(item));
    }
    RefshPageNum();
    tbsco_->setValue(top);
    lrsco_->setValue(left);
    std::tie(cursorRow_, cursorCell_) = findCell(cursorWord);
    if (cursorRow_ >= 0) showCursor();
    if (card) {
        const auto [row, cell] = findCell(myWord_->thisWord());
        if (row < 0) {
            hideCard();
            return;
        }
        cardRow_ = row;
        cardLeft_ = rows_[size_t(row)]->cells()[size_t(cell)].left;
        placeCard();
    }
}

std::pair<int, int> ctlTarnlow::findCell(const clsStoryWord* word) const {
    for (int i = 0; word && i < rowCount(); ++i) {
        const auto& cells = rows_[size_t(i)]->cells();
        for (int k = 0; k < int(cells.size()); ++k)
            if (cells[size_t(k)].storyWord() == word) return {i, k};
    }
    return {-1, -1};
}

void ctlTarnlow::RefshPageNum() {
    surface_.ClearPage();
    if (rows_[0]->isHidden()) {
        refshScollb();
        return;
    }
    setPageHeight(rowTops_.back() + ctlSentence::rowHeight + 2500);
    drawDecoration(surface_, pageWidth_, pageHeight_);
    refshScollb();
    describePage();
}

void ctlTarnlow::describePage() {
    int words = 0;
    for (const ctlSentence* row : rows_)
        if (!row->isHidden()) words += int(std::count_if(row->cells().begin(), row->cells().end(), [](const clsNovelWord& c) { return c.bIsWord; }));
    setAccessibleDescription(page_ > 0 ? QStringLiteral("第 %1 页, %2 个单词. 左右方向键逐词移动, 回车键打开单词卡.").arg(page_).arg(words)
                                       : QString());
}

void ctlTarnlow::drawDecoration(clsStringPrint& s, double width, double height) const {
    qint16 w = 0, h = 0;
    const auto text = [&](double x, double y, const QString& line) {
        w = 0;
        h = 0;
        s.PrintStringToRech(false, x, y, line, w, h, true);
    };
    const auto band = [&](double top) {
        s.setDrawLineWidth(1);
        for (size_t k = 0; k < std::size(bandOffsets); ++k) {
            s.setForeColor(bandColours[k]);
            s.DrawLine(100, top + bandOffsets[k], width - 100, top + bandOffsets[k]);
        }
    };
    // Small enough that the page number above the header band stays clear of it.
    s.setFontName(settings_->sChineseFontName);
    s.setFontSize(8);
    s.setFontUnderLine(false);
    s.setForeColor(inactiveTitle);
    text(0.6 * width, 10, banner());
    s.setForeColor(Qt::black);
    text(0.475 * width, 450, pageText(page_));
    s.setDrawLineWidth(3);
    band(650);
    band(height - 2000);
    s.setForeColor(Qt::black);
    const double lineHeight = s.TextHeight(QStringLiteral("A"));
    double y = height - 1700;
    text(0.475 * width, y, pageText(page_));
    y += lineHeight;
    s.setForeColor(QColor(0x55, 0x5f, 0x6e));
    text(200, y, banner());
    y += 2 * lineHeight;
    const QString file = oDocument ? oDocument->sQDWFileName : QString();
    text(200, y, QStringLiteral("当前文档位置及名称:") + file);
    s.setForeColor(Qt::black);
}

void ctlTarnlow::setPage(qint16 page) {
    page_ = page;
    RefshPageNum();
}

void ctlTarnlow::SetPageShow(bool bTop) {
    // The bar's own state: while the window is busy every control is disabled, the bar too.
    if (!tbsco_->isEnabledTo(this)) return;
    tbsco_->setValue(bTop ? tbsco_->minimum() : tbsco_->maximum());
}

void ctlTarnlow::SetShowRowState(bool bShow) {
    for (ctlSentence* row : rows_) row->SetShowRowState(bShow);
}

void ctlTarnlow::setbShowEditModule(bool show) {
    editMode_ = show;
    layoutView();
}

void ctlTarnlow::hovered(int rowIndex, clsStoryWord* word, qint32 left) {
    if (rowIndex >= int(rows_.size())) return;
    myWord_->oDocument = oDocument;
    if (!word) {
        myWord_->Clear();
        hideCard();
        return;
    }
    myWord_->SetWord(word, qint16(rowIndex));
    cardRow_ = rowIndex;
    cardLeft_ = left;
    myWord_->raise();
    myWord_->show();
    placeCard();
    if (rowIndex != lastHover_ && lastHover_ < int(rows_.size())) rows_[size_t(lastHover_)]->HideActive();
    lastHover_ = rowIndex;
}

void ctlTarnlow::placeCard() {
    if (cardRow_ < 0 || cardRow_ >= rowCount()) return;
    const ctlSentence* row = rows_[size_t(cardRow_)];
    const double rowTop = pageTop_ + rowTops_[size_t(cardRow_)];
    const QSize desk = picDesk_->size(), card = myWord_->size();
    const int wordTop = px(rowTop), wordBottom = px(rowTop + ctlSentence::rowHeight);
    if (wordBottom <= 0 || wordTop >= desk.height()) {
        hideCard();
        return;
    }
    // Under the word: its row's place on the page, the page's place in the desk.
    int top = px(rowTop + 0.7 * ctlSentence::rowHeight);
    if (top + card.height() > desk.height())
        top = wordTop - card.height() >= 0 ? wordTop - card.height() : std::max(0, desk.height() - card.height());
    const int left = px(pageLeft_ + rowLeft + tw(row->getViewControl()->x()) + cardLeft_);
    myWord_->move(std::clamp(left, 0, std::max(0, desk.width() - card.width())), top);
}

void ctlTarnlow::setDictionary(clsSearchWord* dictionary) { myWord_->setDictionary(dictionary); }
void ctlTarnlow::setSpeaker(clsSpeaker* speaker) { myWord_->setSpeaker(speaker); }

void ctlTarnlow::cardChose(qint32 id, qint32 position, bool forAll) {
    if (!oDocument) return;
    clsStoryWord* shown = myWord_->thisWord();
    if (forAll) {
        oDocument->EnglishModifyFirstChinese(id, position);
        // "Every occurrence" includes this one, whatever it had chosen before.
        if (shown) {
            // Where the meaning does not fit this occurrence's use, the other occurrences show
            // theirs; this one, chosen on, shows the choice as its own.
            shown->SetFirstChineseid(0);
            const int own = shown->shownMeaning() == position ? 0 : position;
            oDocument->StoryWordModify_FirstChinese(shown->StoryWordid, own);
            oDocument->StoryWordModify_iUserDefineChinese(shown->StoryWordid, own);
            shown->SetFirstChineseid(own);
            followWord(shown->Word());
        }
    } else {
        // The occurrence's own position is also what the page builder hands back to the
        // occurrence after loading; without it the choice would not survive a reload.
        oDocument->StoryWordModify_FirstChinese(id, position);
        const auto& story = oDocument->tables().story;
        if (id >= 1 && id < qint32(story.size()))
            oDocument->StoryWordModify_iUserDefineChinese(id, story[size_t(id)].firstChinese);
    }
    emit DocumentChanged();
}

void ctlTarnlow::cardDeleted(qint32 englishRow, qint32 position) {
    if (!oDocument) return;
    const int last = oDocument->tables().english.size() > size_t(englishRow) && englishRow > 0
                         ? oDocument->tables().english[size_t(englishRow)].map[0]
                         : 0;
    oDocument->EnglishDeleteChinese(englishRow, position);
    const clsStoryWord* shown = myWord_->thisWord();
    const clsWord* word = shown ? shown->Word() : nullptr;
    // Own choices on the page follow the document's compaction: the deleted meaning's are
    // dropped, the moved last meaning's take its place.
    const auto& story = oDocument->tables().story;
    for (ctlSentence* row : rows_)
        for (const clsNovelWord& cell : row->cells()) {
            clsStoryWord* o = cell.storyWord();
            const qint32 r = o ? o->StoryWordid : 0;
            if (!o || o->Word() != word || r < 1 || r >= qint32(story.size())) continue;
            const int own = story[size_t(r)].firstChinese;
            const int now = own == position ? 0 : own == last ? position : own;
            if (now == own) continue;
            oDocument->StoryWordModify_FirstChinese(r, now);
            oDocument->StoryWordModify_iUserDefineChinese(r, now);
            o->SetFirstChineseid(now);
        }
    followWord(word);
    emit DocumentChanged();
}

bool ctlTarnlow::hasOwnChoice(const clsStoryWord& occurrence) const {
    if (!oDocument) return false;
    const auto& story = oDocument->tables().story;
    const qint32 r = occurrence.StoryWordid;
    return r >= 1 && r < qint32(story.size()) && (story[size_t(r)].firstChinese != 0 || story[size_t(r)].iUserDefine != 0);
}

void ctlTarnlow::followWord(const clsWord* word) {
    if (!word) return;
    bool holds = false;
    for (ctlSentence* row : rows_)
        for (const clsNovelWord& cell : row->cells()) {
            clsStoryWord* o = cell.storyWord();
            if (!o || o->Word() != word) continue;
            holds = true;
            if (!hasOwnChoice(*o)) o->SetFirstChineseid(0);
        }
    if (holds) relayout();
}

void ctlTarnlow::hideCard() {
    const bool hadKeyboard = myWord_->isAncestorOf(QApplication::focusWidget());
    cardRow_ = -1;
    myWord_->hide();
    if (hadKeyboard) setFocus(Qt::OtherFocusReason);
    // The word's highlight goes with the card, so that resting on the same word again opens it.
    if (lastHover_ < int(rows_.size())) rows_[size_t(lastHover_)]->HideActive();
}

void ctlTarnlow::rightClick() {
    if (page_ > 0) emit WorkAreaMouseRightClick();
}

void ctlTarnlow::wheelNotch(int direction) {
    QScrollBar* bar = direction == ctlMouseWheel::CtrlForward || direction == ctlMouseWheel::CtrlBackward ? lrsco_ : tbsco_;
    const bool back = direction == ctlMouseWheel::Forward || direction == ctlMouseWheel::CtrlForward;
    const int target = bar->value() + (back ? -int(wheelStep) : int(wheelStep));
    if (target < bar->minimum() || target > bar->maximum()) return;  // a step past the end is not made
    bar->setValue(target);
}

void ctlTarnlow::wheelEvent(QWheelEvent* event) {
    // The wheel over the page when nothing of it has the focus yet scrolls the same way.
    const int notches = event->angleDelta().y() / 120;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    for (int i = 0; i < std::abs(notches); ++i)
        wheelNotch(notches > 0 ? (ctrl ? ctlMouseWheel::CtrlForward : ctlMouseWheel::Forward)
                               : (ctrl ? ctlMouseWheel::CtrlBackward : ctlMouseWheel::Backward));
    event->accept();
}

void ctlTarnlow::startWheel(QWidget* device) {
    wheel_->ProEnd();
    wheel_->ProStart(device, picView_);
}

bool ctlTarnlow::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (widget) startWheel(widget);
        break;
    case QEvent::FocusOut: wheel_->ProEnd(); break;
    case QEvent::MouseButtonRelease:
        if (watched == picDesk_ && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) rightClick();
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

bool ctlTarnlow::scrollBy(double twips) {
    if (!tbsco_->isEnabledTo(this)) return false;
    const int target = std::clamp(tbsco_->value() + int(std::lround(twips)), tbsco_->minimum(), tbsco_->maximum());
    if (target == tbsco_->value()) return false;
    tbsco_->setValue(target);
    return true;
}

void ctlTarnlow::scrollByRow(bool down) {
    // The next row down (or up) comes to the desk's top edge, so that whole rows fill the desk.
    constexpr double margin = 100;
    const auto deskTop = [this](int i) { return pageTop_ + rowTops_[size_t(i)]; };
    int target = -1;
    for (int i = 0; i < rowCount() && !rows_[size_t(i)]->isHidden(); ++i) {
        if (down && deskTop(i) > margin + 1) {
            target = i;
            break;
        }
        if (!down && deskTop(i) < margin - 1) target = i;
    }
    if (target >= 0) scrollBy(deskTop(target) - margin);
    else scrollBy((down ? 1 : -1) * rowSpacing * ctlSentence::rowHeight);
}

void ctlTarnlow::scrollRowIntoView(int i) {
    const double top = pageTop_ + rowTops_[size_t(i)], bottom = top + ctlSentence::rowHeight;
    const double desk = tw(picDesk_->height());
    if (top < 0) scrollBy(top - 300);
    else if (bottom > desk) scrollBy(bottom - desk + 300);
}

bool ctlTarnlow::moveCursor(bool forward) {
    std::vector<std::pair<int, int>> words;
    for (int i = 0; i < rowCount(); ++i) {
        if (rows_[size_t(i)]->isHidden()) continue;
        const auto& cells = rows_[size_t(i)]->cells();
        for (int k = 0; k < int(cells.size()); ++k)
            if (cells[size_t(k)].bIsWord) words.emplace_back(i, k);
    }
    if (words.empty()) return false;
    auto at = std::find(words.begin(), words.end(), std::pair(cursorRow_, cursorCell_));
    if (at == words.end()) {
        // A new cursor starts on the words the learner sees.
        const double desk = tw(picDesk_->height());
        const auto inView = [&](const std::pair<int, int>& w) {
            const double top = pageTop_ + rowTops_[size_t(w.first)];
            return top >= 0 && top + ctlSentence::rowHeight <= desk;
        };
        if (forward) {
            at = std::find_if(words.begin(), words.end(), inView);
            if (at == words.end()) at = words.begin();
        } else {
            const auto last = std::find_if(words.rbegin(), words.rend(), inView);
            at = last == words.rend() ? words.end() - 1 : std::prev(last.base());
        }
    } else if (forward ? at + 1 == words.end() : at == words.begin()) {
        return false;
    } else {
        at += forward ? 1 : -1;
    }
    cursorRow_ = at->first;
    cursorCell_ = at->second;
    scrollRowIntoView(cursorRow_);
    showCursor();
    return true;
}

void ctlTarnlow::showCursor() {
    if (cursorRow_ < 0 || cursorRow_ >= rowCount() || cursorCell_ >= int(rows_[size_t(cursorRow_)]->cells().size())) {
        cursorFrame_->hide();
        return;
    }
    const ctlSentence* row = rows_[size_t(cursorRow_)];
    const clsNovelWord& cell = row->cells()[size_t(cursorCell_)];
    const int left = row->x() + row->getViewControl()->x() + px(cell.left);
    cursorFrame_->setGeometry(left - 3, row->y() - 3, px(cell.Width + 60) + 6, row->height() + 6);
    clsStoryWord* word = cell.storyWord();
    QStringList about;
    if (word && word->Word() && !word->Word()->sAbc.isEmpty()) about << word->Word()->sAbc;
    if (word) about << word->FirstChinese(settings_->bHideCX);
    cursorFrame_->setAccessibleName(word ? word->English() : QString());
    cursorFrame_->setAccessibleDescription(about.join(u' ').trimmed());
    cursorFrame_->raise();
    cursorFrame_->show();
    if (hasFocus()) {
        QAccessibleEvent moved(cursorFrame_, QAccessible::Focus);
        QAccessible::updateAccessibility(&moved);
    }
}

void ctlTarnlow::openCardAtCursor() {
    if (cursorRow_ < 0 && !moveCursor(true)) return;
    const clsNovelWord& cell = rows_[size_t(cursorRow_)]->cells()[size_t(cursorCell_)];
    hovered(cursorRow_, cell.storyWord(), cell.left);
    myWord_->takeKeyboard();
}

int ctlTarnlow::heightForRows(int rows) const {
    const double sheet = (rows - 1) * rowSpacing * ctlSentence::rowHeight + ctlSentence::rowHeight + 100;
    return px(10 + sheet) + lrsco_->sizeHint().height();
}

QPoint ctlTarnlow::keyboardMenuPoint() const {
    if (cursorFrame_->isVisible()) return cursorFrame_->mapToGlobal(QPoint(0, cursorFrame_->height()));
    return picDesk_->mapToGlobal(QPoint(px(300), px(300)));
}

void ctlTarnlow::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (cursorFrame_->isVisible()) showCursor();  // tells a screen reader where the cursor is
}

void ctlTarnlow::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // A screen of rows less one, so that the last row read stays in sight.
    const double screen = std::max(tw(picDesk_->height()) - rowSpacing * ctlSentence::rowHeight, rowSpacing * ctlSentence::rowHeight);
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: scrollByRow(event->key() == Qt::Key_Down); break;
    case Qt::Key_Right:
    case Qt::Key_Left: {
        // A card that has the keyboard follows the cursor to the next word.
        const bool cardKeys = myWord_->isVisible() && myWord_->isAncestorOf(QApplication::focusWidget());
        if (moveCursor(event->key() == Qt::Key_Right) && cardKeys) openCardAtCursor();
        break;
    }
    case Qt::Key_Space:
        if (!scrollBy(shift ? -screen : screen)) emit TurnPage(!shift);
        break;
    case Qt::Key_PageDown:
        if (!scrollBy(screen)) emit TurnPage(true);
        break;
    case Qt::Key_PageUp:
        if (!scrollBy(-screen)) emit TurnPage(false);
        break;
    case Qt::Key_Home: SetPageShow(true); break;
    case Qt::Key_End: SetPageShow(false); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: openCardAtCursor(); break;
    case Qt::Key_Escape:
        if (!myWord_->isVisible()) {
            event->ignore();
            return;
        }
        hideCard();
        setFocus(Qt::OtherFocusReason);
        break;
    case Qt::Key_Menu: emit PageMenuKey(); break;
    case Qt::Key_F10:
        if (!shift) {
            event->ignore();
            return;
        }
        emit PageMenuKey();
        break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void ctlTarnlow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
}

void ctlTarnlow::EndPage() {
    surface_.EndPage();
    surface_.ClearPage();
}

void ctlTarnlow::SetPrinter(QPaintDevice* objpPrint) {
    if (!objpPrint) {
        common::showMessage(QStringLiteral("Print Can not Null!"));
        return;
    }
    auto* printer = dynamic_cast<QPrinter*>(objpPrint);
    if (!printer) {
        common::showMessage(QStringLiteral("Param is not Print Device!"));
        return;
    }
    surface_.setMyPrinter(printer);
}

void ctlTarnlow::setPageStyle(qint32 style) {
    pageStyle_ = style;
    persist(QStringLiteral("PageStyle"), style);
    refshScollb();
}

void ctlTarnlow::setModeStyle(qint32 style) {
    modeStyle_ = style;
    persist(QStringLiteral("ModeStyle"), style);
    refshScollb();
}

void ctlTarnlow::setPageSize(qint32 code) {
    surface_.setPageSize(qint16(code));
    if (surface_.myPrinter()) {
        pageWidth_ = tw(picView_->width());
        pageHeight_ = tw(picView_->height());
        code = surface_.PageSize();
    }
    pageSize_ = code;
    persist(QStringLiteral("PageSize"), code);
    refshScollb();
}

void ctlTarnlow::setOrientation(qint16 orientation) {
    orientation_ = orientation;
    surface_.setOrientation(orientation);
    persist(QStringLiteral("Orientation"), orientation);
    setPageSize(pageSize_);
}

void ctlTarnlow::persist(const QString& key, const QVariant& value) {
    if (store_) store_->setValue(key, value);
}

void ctlTarnlow::bindSettings(QSettings* settings) {
    store_ = nullptr;  // reading must not write back half-read values
    if (settings) {
        setToolTip(settings->value(QStringLiteral("ToolTipText"), QString()).toString());
        setEnabled(settings->value(QStringLiteral("Enabled"), true).toBool());
        pageSize_ = settings->value(QStringLiteral("PageSize"), 9).toInt();
        modeStyle_ = settings->value(QStringLiteral("ModeStyle"), 0).toInt();
        setOrientation(qint16(settings->value(QStringLiteral("Orientation"), 1).toInt()));
        setPageStyle(settings->value(QStringLiteral("PageStyle"), 0).toInt());
    }
    store_ = settings;
}

void ctlTarnlow::printPage(clsStringPrint& printer) const {
    const double paperWidth = printer.Width(), paperHeight = printer.Height();
    if (paperWidth <= 0 || paperHeight <= 0) return;
    const double scale = std::min({1.0, paperWidth / pageWidth_, paperHeight / pageHeight_});
    const double left = (paperWidth - pageWidth_ * scale) / 2 / scale;
    printer.setPlacement({left, 0}, scale);
    drawDecoration(printer, pageWidth_, pageHeight_);
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i]->isHidden()) continue;
        const QPointF area(rowLeft + tw(rows_[i]->getViewControl()->x()), rowTops_[i] + tw(rows_[i]->getViewControl()->y()));
        printer.setPlacement({left + area.x() , area.y()}, scale);
        rows_[i]->drawTo(printer);
    }
    printer.setPlacement({0, 0}, 1.0);
}
