/*
 * Puts one page of the document on a desk, with scroll bars, a word card, a word cursor frame, and
 * stacked sentence rows. The constructor wires the page area, scroll bars, card and wheel helper
 * to page actions: scroll values become pageTop_ and pageLeft_ and go to movePage, and card
 * choices lead to a relayout. rows_ and rowTops_ run in parallel, and the first row is created
 * hidden. RefshPageNum sizes the page from the last row, draws the header and footer onto
 * surface_, and then updates the scroll bars and the accessible description.
 */
#include "reader/view/ctlTarnlow.h"

#include "reader/core/clsDocument.h"
#include "reader/view/PictureArea.h"
#include "reader/view/Twips.h"
#include "reader/view/ctlSentence.h"
#include "reader/view/myWordControl.h"
#include "shared/controls/ctlMouseWheel.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>
#include <iterator>

namespace {

const QColor deskColour(0x5d, 0x6d, 0x82);
// The band's nine lines, as offsets below its top, and their colours.
constexpr double bandOffsets[] = {3, 15, 30, 45, 60, 75, 90, 105, 120};
// bandColours[k] is the colour of the line at bandOffsets[k]; both arrays hold nine entries.
const QColor buttonFace(0xe4, 0xe7, 0xec), windowBackground(Qt::white), inactiveTitle(0x9c, 0xad, 0xc6);
const QColor bandColours[] = {buttonFace, windowBackground, buttonFace, inactiveTitle, buttonFace,
                              windowBackground, buttonFace, inactiveTitle, buttonFace};

QString pageText(int page) { return QStringLiteral("第 %1 页").arg(page); }

}  // namespace

const QString& ctlTarnlow::banner() {
    // The string is built once, on the first call, and the returned reference stays valid after
    // that.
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
    // The cursor frame is a child of the page area, so it moves with the page; it lets mouse
    // events through to the words beneath it.
    cursorFrame_ = new QFrame(picView_);
    cursorFrame_->setObjectName(QStringLiteral("wordCursor"));
    cursorFrame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    cursorFrame_->setStyleSheet(
        QStringLiteral("QFrame#wordCursor { border: 2px solid #2f6fb5; border-radius: 3px; background: transparent; }"));
    cursorFrame_->hide();
    // The card is placed again after a resize only while it is shown.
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
    // Only a left press closes and empties the card.
    connect(picView_, &PictureArea::pressed, this, [this](QMouseEvent* e) {
        if (e->button() != Qt::LeftButton) return;
        hideCard();
        myWord_->Clear();
    });
    connect(picView_, &PictureArea::released, this, [this](QMouseEvent* e) {
        if (e->button() == Qt::RightButton) rightClick();
    });
    // The wheel helper runs only while the page area has focus.
    connect(picView_, &PictureArea::focused, this, [this] { startWheel(picView_); });
    connect(picView_, &PictureArea::unfocused, wheel_, &ctlMouseWheel::ProEnd);
    tbsco_->installEventFilter(this);
    connect(tbsco_, &QScrollBar::valueChanged, this, [this](int value) {
        // The bar value is inverted: value 0 puts the page top at 100 twips, and value 500 puts it
        // at −400, so the sheet rises as the bar goes down.
        pageTop_ = 100 - value;
        movePage();
    });
    connect(lrsco_, &QScrollBar::valueChanged, this, [this](int value) {
        // The same scheme applies horizontally, with a base of 200 to match pageLeft_'s starting
        // value.
        pageLeft_ = 200 - value;
        movePage();
    });
    connect(myWord_, &myWordControl::SelectChinese, this, [this](qint32, qint16) {
        // A newly chosen meaning may make its cell wider, so the page is laid out again before the
        // card closes.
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

    // RefshPageNum reads rows_[0] and rowTops_.back(), so the first row and its top must exist
    // before the call below.
    auto* first = new ctlSentence(settings_, picView_);
    first->hide();
    rows_.push_back(first);
    rowTops_.push_back(firstRowTop);
    connect(first, &ctlSentence::MouseMoveWord, this, [this](clsStoryWord* w, qint32 left) { hovered(0, w, left); });
    connect(first, &ctlSentence::WorkAreaMouseRightClick, this, &ctlTarnlow::rightClick);
    first->getViewControl()->installEventFilter(this);

    // The page size is set before layoutView, and the first row's width is taken from pageWidth_
    // only afterwards; if pageWidth_ is 11904, the row is 10713.6 twips wide.
    setPageSize(9);
    layoutView();
    first->setRowWidth(0.9 * pageWidth_);
    first->move(px(rowLeft), px(firstRowTop));
    RefshPageNum();
}

// The wheel helper is stopped before the page goes away.
ctlTarnlow::~ctlTarnlow() { wheel_->ProEnd(); }

double ctlTarnlow::tw(int pixels) const { return twips::fromPixels(pixels, this); }
int ctlTarnlow::px(double twips) const { return twips::toPixels(twips, this); }

void ctlTarnlow::RefshPageNum() {
    surface_.ClearPage();
    // A hidden first row means the page has nothing to show, so no decoration is drawn, but the
    // scroll bars are still updated.
    if (rows_[0]->isHidden()) {
        refshScollb();
        return;
    }
    // The extra 2500 twips leave room for the footer. With a last row top of 5000, the page is
    // 8295 high and the footer band sits at 6295, below the row's bottom at 5795.
    setPageHeight(rowTops_.back() + ctlSentence::rowHeight + 2500);
    drawDecoration(surface_, pageWidth_, pageHeight_);
    refshScollb();
    describePage();
}

void ctlTarnlow::describePage() {
    int words = 0;
    for (const ctlSentence* row : rows_)
        if (!row->isHidden()) words += int(std::count_if(row->cells().begin(), row->cells().end(), [](const clsNovelWord& c) { return c.bIsWord; }));
    // The description is set only when the page number is above 0, and is cleared otherwise.
    setAccessibleDescription(page_ > 0 ? QStringLiteral("第 %1 页, %2 个单词. 左右方向键逐词移动, 回车键打开单词卡.").arg(page_).arg(words)
                                       : QString());
}

void ctlTarnlow::drawDecoration(clsStringPrint& s, double width, double height) const {
    qint16 w = 0, h = 0;
    // The reported size is reset before each line and is not used.
    const auto text = [&](double x, double y, const QString& line) {
        w = 0;
        h = 0;
        s.PrintStringToRech(false, x, y, line, w, h, true);
    };
    const auto band = [&](double top) {
        s.setDrawLineWidth(1);
        for (size_t k = 0; k < std::size(bandOffsets); ++k) {
            s.setForeColor(bandColours[k]);
            // Each band line runs from 100 twips in on the left to 100 twips short of the right
            // edge.
            s.DrawLine(100, top + bandOffsets[k], width - 100, top + bandOffsets[k]);
        }
    };
    // Small enough that the page number above the header band stays clear of it.
    s.setFontName(settings_->sChineseFontName);
    s.setFontSize(8);
    s.setFontUnderLine(false);
    s.setForeColor(inactiveTitle);
    // The banner sits at 60% of the width and the page number at 47.5%, both above the header band
    // at 650.
    text(0.6 * width, 10, banner());
    s.setForeColor(Qt::black);
    text(0.475 * width, 450, pageText(page_));
    s.setDrawLineWidth(3);
    band(650);
    // The footer band lies 2000 twips above the bottom, with its text lines starting 300 twips
    // below the band.
    band(height - 2000);
    s.setForeColor(Qt::black);
    // The footer lines are spaced by the height of the 8-point font set above.
    const double lineHeight = s.TextHeight(QStringLiteral("A"));
    double y = height - 1700;
    text(0.475 * width, y, pageText(page_));
    y += lineHeight;
    s.setForeColor(QColor(0x55, 0x5f, 0x6e));
    text(200, y, banner());
    y += 2 * lineHeight;
    // With no document, the file name part is empty.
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
    // Setting the value fires valueChanged, which moves the page.
    tbsco_->setValue(bTop ? tbsco_->minimum() : tbsco_->maximum());
}

void ctlTarnlow::SetShowRowState(bool bShow) {
    for (ctlSentence* row : rows_) row->SetShowRowState(bShow);
}

void ctlTarnlow::setbShowEditModule(bool show) {
    editMode_ = show;
    layoutView();
}

void ctlTarnlow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A one-pixel line in the palette's Mid colour runs along the widget's top edge.
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
}
