/*
 * Builds one sentence row of the reading page and lets the mouse point at its words. AddWord and
 * AddPunctuation work out a cell's three lines with textOf, measure them on the shared surface_,
 * place the cell after right_, and draw it at once; when it will not fit they set isFull_ and
 * return false without storing it. The stored cells keep their lefts and widths, so Refsh and
 * drawTo redraw them in place with the current text. Mouse moves on the drawing area come through
 * eventFilter to hitTest, which lays a highlight label over the word and emits MouseMoveWord.
 * measure and drawCell both finish with the English font and size set, which the next caller
 * expects.
 */
#include "reader/view/ctlSentence.h"

#include "reader/core/ShortMeaning.h"
#include "reader/core/clsWord.h"
#include "reader/view/PictureArea.h"
#include "reader/view/Twips.h"

#include <QLabel>
#include <QMouseEvent>
#include <cmath>

namespace {

// Each line's top, in twips from the drawing area's top; the first word of a row starts at
// firstWordX, and a mark that opens a row starts at firstMarkX.
constexpr double englishY = 40, chineseY = 280, phoneticY = 480;
constexpr double firstWordX = 100, firstMarkX = 300;
const QColor phoneticColour(0, 0, 255);

// Whole lines only: a cell is as wide as its widest line.
void draw(clsStringPrint& s, double x, double y, const QString& text) {
    // The size the call reports back is not needed, because cell widths come from measure.
    qint16 w = 0, h = 0;
    s.PrintStringToRech(false, x, y, text, w, h, false);
}

// The width a line takes when drawn: glyph by glyph, or as one run where shaping makes it wider.
double lineWidth(const clsStringPrint& s, const QString& text) {
    if (text.isEmpty()) return 0;
    // For example, a per-glyph width of 500 and a run width of 480.2 give max(500, 481 + 30) =
    // 511; an empty line gives 0 so that it never widens its cell.
    return std::max<double>(s.getStringWidth(text), std::ceil(s.TextWidth(text)) + 30);
}

// drawCell saves the colour before this call and restores the colour and underline after it.
void selectPhonetic(clsStringPrint& s) {
    s.setFontName(ctlSentence::phoneticFont);
    s.setFontUnderLine(true);
    s.setForeColor(phoneticColour);
}

}  // namespace

ctlSentence::ctlSentence(const clsNovelValue* settings, QWidget* parent)
    : QWidget(parent), settings_(settings), picPrint_(new PictureArea(this)), surface_(false) {
    setAutoFillBackground(true);
    // Mouse moves and button releases on the drawing area reach eventFilter through this filter.
    picPrint_->installEventFilter(this);
    surface_.setMyDevice(picPrint_);
    surface_.setFontName(settings_->sEnglishFontName);
    surface_.setFontSize(settings_->iEnglishFontSize);
    // This reads picPrint_'s background, so it has to run after picPrint_ is built in the
    // initialiser list.
    SetShowRowState(false);
    setRowWidth(designWidth);
}

ctlSentence::~ctlSentence() = default;

void ctlSentence::setRowWidth(double width) {
    width_ = width;
    // placeDrawingArea depends on width_, so it is called again each time the width changes.
    resize(twips::toPixels(width_, this), twips::toPixels(rowHeight, this));
    placeDrawingArea();
}

void ctlSentence::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeDrawingArea();
}

void ctlSentence::placeDrawingArea() {
    // With the frame shown, the area sits 50 twips in and the row's own background shows round it;
    // with the frame hidden, it starts 20 twips out and is 160 twips wider than the row.
    const double corner = bShow_ ? 50 : -20;
    picPrint_->setGeometry(twips::toPixels(corner, this), twips::toPixels(corner, this),
                           twips::toPixels(width_ + 160, this), twips::toPixels(rowHeight, this));
}

void ctlSentence::SetShowRowState(bool show) {
    bShow_ = show;
    // The strip of the row's own background round the drawing area is the visible frame.
    QPalette frame = palette();
    // When the frame is hidden, the row takes the drawing area's background so that no strip
    // shows.
    frame.setColor(QPalette::Window, show ? QColor(0xd8, 0xdf, 0xea) : picPrint_->background());
    setPalette(frame);
    placeDrawingArea();
}

// The highlight is made when a word is first hovered: most rows of a page never need one.
QLabel* ctlSentence::caption() {
    // The label is made once and reused; its event filter sends left-button releases to
    // labelClicked.
    if (labCaption_) return labCaption_;
    labCaption_ = new QLabel(this);
    labCaption_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labCaption_->setMargin(0);
    labCaption_->setAutoFillBackground(true);
    QPalette colours = labCaption_->palette();
    colours.setColor(QPalette::Window, QColor(0xff, 0xf3, 0xc4));
    colours.setColor(QPalette::WindowText, QColor(0x1c, 0x3d, 0x7a));
    labCaption_->setPalette(colours);
    labCaption_->setCursor(Qt::PointingHandCursor);
    labCaption_->installEventFilter(this);
    return labCaption_;
}

// Meanings are hidden for the whole page, or for one occurrence (its own choice, or kept
// in English).
bool ctlSentence::showsChinese(const clsStoryWord& word) const {
    return !settings_->bHideChinese && !word.bHideChinese && !word.bUseEnglish;
}

QString ctlSentence::styled(const QString& english) const {
    // A setting of 1 gives upper case and 2 gives lower case; any other value leaves the text as
    // it is.
    switch (settings_->enEnglishStyle) {
    case 1: return english.toUpper();
    case 2: return english.toLower();
    default: return english;
    }
}

ctlSentence::CellText ctlSentence::textOf(const clsNovelWord& cell) const {
    CellText text;
    // A punctuation cell has only its English line, with no meaning and no transcription.
    if (const clsPunctuation* mark = cell.punctuation()) {
        text.english = mark->toString();
        return text;
    }
    clsStoryWord& word = *cell.storyWord();
    text.english = styled(word.English());
    if (showsChinese(word)) text.meaning = meaning::shortened(word.FirstChinese(settings_->bHideCX));
    // The transcription comes from the occurrence's dictionary word, so an occurrence without one
    // shows none.
    if (!settings_->bHidePron && word.Word()) text.phonetic = word.Word()->sAbc;
    return text;
}

// This uses the same fonts as drawCell, so measured widths match what is drawn: the meaning and
// the transcription are one point smaller than the English. englishWidth receives the English
// line's width alone, which AddPunctuation uses to place a mark.
qint16 ctlSentence::measure(const CellText& text, qint16& englishWidth) {
    const clsNovelValue& v = *settings_;
    surface_.setFontUnderLine(false);
    surface_.setFontName(v.sEnglishFontName);
    surface_.setFontSize(v.iEnglishFontSize);
    const double english = lineWidth(surface_, text.english);
    surface_.setFontSize(v.iEnglishFontSize - 1);
    surface_.setFontName(v.sChineseFontName);
    const double chinese = lineWidth(surface_, text.meaning);
    surface_.setFontName(phoneticFont);
    const double phonetic = lineWidth(surface_, text.phonetic);
    surface_.setFontSize(v.iEnglishFontSize);
    surface_.setFontName(v.sEnglishFontName);
    // Both widths are capped at 32767 so that they fit a qint16.
    englishWidth = qint16(std::min(english, 32767.0));
    return qint16(std::min(std::max({english, chinese, phonetic}), 32767.0));
}

bool ctlSentence::AddWord(const std::shared_ptr<clsStoryWord>& word) {
    // The flag describes only the latest add, so a successful add clears it.
    isFull_ = false;
    clsNovelWord cell{0, 0, 0, word, true};
    const CellText text = textOf(cell);
    cell.Width = measure(text, cell.textWidth);
    // For example, with right_ at 2000 and a word spacing of 120, the new word starts at 2120.
    const double x = cells_.empty() ? firstWordX : right_ + settings_->iWordSpearWidth;
    // The cell and its trailing spacing must end before 100 twips short of the row width. With
    // width_ 9870, x 9000, Width 700 and spacing 120, 9820 >= 9770, so the word is refused: it is
    // not stored and not drawn.
    if (x + cell.Width + settings_->iWordSpearWidth >= width_ - 100) {
        isFull_ = true;
        return false;
    }
    cell.left = qint32(std::lround(x));
    cells_.push_back(cell);
    right_ = cell.left + cell.Width;
    drawCell(surface_, cell, text);
    return true;
}

bool ctlSentence::AddPunctuation(const std::shared_ptr<clsPunctuation>& mark) {
    // A mark follows the word it closes, not the word's meaning or transcription.
    double x = firstMarkX;
    // For a word with left 2000, English 400 wide and a meaning 900 wide, the mark goes at 2400,
    // not at 2900.
    if (!cells_.empty()) x = cells_.back().left + (cells_.back().bIsWord ? cells_.back().textWidth : cells_.back().Width);
    clsNovelWord cell{0, 0, 0, mark, false};
    const CellText text = textOf(cell);
    cell.Width = measure(text, cell.textWidth);
    // The limit is measured against the drawing area's width (width_ + 160) less 300; with width_
    // 9870 the mark must end before 9730 − 50.
    if (x + cell.Width + 50 >= width_ + 160 - 300) {
        isFull_ = true;
        return false;
    }
    // The stored left is 20 twips to the right, and drawCell draws the mark 20 twips left of it,
    // so its glyph lands at x.
    cell.left = qint32(std::lround(x + 20));
    cells_.push_back(cell);
    // A mark after a word whose meaning is wider ends inside that meaning. For example, right_
    // 2900 and a mark ending at 2520 keep right_ at 2900, so the next word still clears the
    // meaning.
    right_ = std::max(right_, double(cell.left + cell.Width));
    drawCell(surface_, cell, text);
    return true;
}

void ctlSentence::drawCell(clsStringPrint& s, const clsNovelWord& cell, const CellText& text) const {
    const clsNovelValue& v = *settings_;
    s.setFontUnderLine(false);
    s.setFontName(v.sEnglishFontName);
    s.setFontSize(v.iEnglishFontSize);
    // A mark is drawn 20 twips left of its cell, close to the word before it.
    draw(s, cell.bIsWord ? cell.left : cell.left - 20, englishY, text.english);
    // The smaller size matches measure and holds for both the meaning and the transcription.
    s.setFontSize(v.iEnglishFontSize - 1);
    if (!text.meaning.isEmpty()) {
        s.setFontName(v.sChineseFontName);
        draw(s, cell.left, chineseY, text.meaning);
    }
    if (!text.phonetic.isEmpty()) {
        // The colour is saved because selectPhonetic overwrites it.
        const QColor colour = s.ForeColor();
        selectPhonetic(s);
        draw(s, cell.left, phoneticY, text.phonetic);
        s.setForeColor(colour);
        s.setFontUnderLine(false);
    }
    s.setFontName(v.sEnglishFontName);
    s.setFontSize(v.iEnglishFontSize);
}

void ctlSentence::Refsh() {
    // Cells are not measured again: each is drawn at its stored left with the text the current
    // settings give.
    surface_.ClearPage();
    drawTo(surface_);
    if (labCaption_ && labCaption_->isVisible()) {
        const int i = hoverIndex_;
        // hoverIndex_ is 1-based and is checked against the current number of cells before the
        // label is moved back over its cell.
        if (i >= 1 && i <= int(cells_.size())) placeLabel(cells_[size_t(i - 1)]);
    }
}

// A redrawn row looks exactly as it did when filled: cells keep their places.
void ctlSentence::drawTo(clsStringPrint& surface) const {
    for (const clsNovelWord& cell : cells_) drawCell(surface, cell, textOf(cell));
}

void ctlSentence::Clear() {
    // Resetting right_ and emptying the cells makes the next AddWord start at firstWordX again.
    cells_.clear();
    right_ = 0;
    isFull_ = false;
    surface_.ClearPage();
    HideActive();
}

void ctlSentence::HideActive() {
    if (labCaption_) labCaption_->hide();
    // With the index at 0, hovering the same word again counts as new and emits once more.
    hoverIndex_ = 0;
}

void ctlSentence::hitTest(double px, double py) {
    // The target spans from the English line's top down four text heights of the surface's current
    // font.
    const double bottom = englishY + 4 * surface_.TextHeight(QStringLiteral("A"));
    for (size_t k = 0; k < cells_.size(); ++k) {
        const clsNovelWord& cell = cells_[k];
        // Only words can be hit; punctuation cells are skipped.
        if (!cell.bIsWord) continue;
        // The target runs from the cell's left to its right plus the spacing less 30; for left
        // 2000, Width 700 and spacing 120, that is 2000 to 2790, so most of the gap belongs to the
        // word before it.
        if (px < cell.left || px > cell.left + cell.Width + settings_->iWordSpearWidth - 30 || py < englishY ||
            py > bottom)
            continue;
        const int i = int(k) + 1;
        QFont font(settings_->sEnglishFontName);
        font.setPointSize(settings_->iEnglishFontSize);
        QLabel* label = caption();
        label->setFont(font);
        label->setText(cell.storyWord()->English());
        label->adjustSize();
        placeLabel(cell);
        // The label spans the cell and its spacing; its height comes from adjustSize.
        label->resize(twips::toPixels(cell.Width + settings_->iWordSpearWidth, this), label->height());
        label->show();
        label->raise();
        // The label is placed again on every move, but the signal is emitted only when the pointer
        // enters a different cell.
        if (hoverIndex_ == i) return;
        hoverIndex_ = i;
        emit MouseMoveWord(cell.storyWord(), cell.left);
        return;
    }
    // Every move that misses all words emits a null word with left 0.
    emit MouseMoveWord(nullptr, 0);
}

// The highlight lies exactly over the drawn English word, in the same font.
void ctlSentence::placeLabel(const clsNovelWord& cell) {
    // Adding the drawing area's own position keeps the label over the word whether or not the
    // frame inset is in effect.
    labCaption_->move(picPrint_->x() + twips::toPixels(cell.left + 30, this),
                      picPrint_->y() + twips::toPixels(englishY + 10, this));
}

void ctlSentence::labelClicked() {
    const int i = hoverIndex_;
    // With no valid hover (index 0 or out of range), a null word and left 0 are emitted.
    clsStoryWord* word = i >= 1 && i <= int(cells_.size()) ? cells_[size_t(i - 1)].storyWord() : nullptr;
    emit MouseMoveWord(word, word ? cells_[size_t(i - 1)].left : 0);
}

bool ctlSentence::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picPrint_ && event->type() == QEvent::MouseMove) {
        const QPointF at = static_cast<QMouseEvent*>(event)->position();
        // The event position is in the drawing area's pixels and is turned into twips before the
        // hit test.
        hitTest(twips::fromPixels(at.x(), this), twips::fromPixels(at.y(), this));
    } else if (watched == picPrint_ && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) emit WorkAreaMouseRightClick();
    } else if (labCaption_ && watched == labCaption_ && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) labelClicked();
    }
    // Events are passed on and not consumed, so the drawing area still receives them.
    return QWidget::eventFilter(watched, event);
}
