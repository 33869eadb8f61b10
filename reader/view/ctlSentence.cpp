#include "reader/view/ctlSentence.h"

#include "reader/core/clsWord.h"
#include "reader/view/PictureArea.h"
#include "reader/view/Twips.h"

#include <QLabel>
#include <QMouseEvent>
#include <cmath>

namespace {

constexpr double englishY = 40, chineseY = 280, phoneticAddedY = 480, phoneticRefreshedY = 560;
constexpr double firstWordX = 100, firstMarkX = 300;
const QColor phoneticColour(0, 0, 255);

// Draws `text` at (x, y) cut to `width` twips (0: to the surface's width).
void drawCut(clsStringPrint& s, double x, double y, const QString& text, double width) {
    qint16 w = qint16(std::clamp(width, -32768.0, 32767.0)), h = 0;
    s.PrintStringToRech(false, x, y, text, w, h, true);
}

// Draws the phonetic line in its own font and colour, leaving the surface as it found it.
void drawPhonetic(clsStringPrint& s, double x, double y, const QString& abc, double width) {
    const QString font = s.FontName();
    const QColor colour = s.ForeColor();
    s.setFontName(ctlSentence::phoneticFont);
    s.setFontUnderLine(true);
    s.setForeColor(phoneticColour);
    drawCut(s, x, y, abc, width);
    s.setForeColor(colour);
    s.setFontUnderLine(false);
    s.setFontName(font);
}

}  // namespace

ctlSentence::ctlSentence(const clsNovelValue* settings, QWidget* parent)
    : QWidget(parent), settings_(settings), picPrint_(new PictureArea(this)), surface_(false) {
    setAutoFillBackground(true);
    picPrint_->installEventFilter(this);
    surface_.setMyDevice(picPrint_);
    surface_.setFontName(settings_->sEnglishFontName);
    surface_.setFontSize(settings_->iEnglishFontSize);
    SetShowRowState(false);
    setRowWidth(designWidth);
}

ctlSentence::~ctlSentence() = default;

void ctlSentence::setRowWidth(double width) {
    width_ = width;
    resize(twips::toPixels(width_, this), twips::toPixels(rowHeight, this));
    placeDrawingArea();
}

void ctlSentence::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeDrawingArea();
}

void ctlSentence::placeDrawingArea() {
    const double corner = bShow_ ? 50 : -20;
    picPrint_->setGeometry(twips::toPixels(corner, this), twips::toPixels(corner, this),
                           twips::toPixels(width_ + 160, this), twips::toPixels(rowHeight, this));
}

void ctlSentence::SetShowRowState(bool show) {
    bShow_ = show;
    // The strip of the row's own background round the drawing area is the visible frame.
    QPalette frame = palette();
    frame.setColor(QPalette::Window, show ? QColor(0xd8, 0xdf, 0xea) : picPrint_->background());
    setPalette(frame);
    placeDrawingArea();
}

// The highlight is made when a word is first hovered: most rows of a page never need one.
QLabel* ctlSentence::caption() {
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
    switch (settings_->enEnglishStyle) {
    case 1: return english.toUpper();
    case 2: return english.toLower();
    default: return english;
    }
}

bool ctlSentence::AddWord(const std::shared_ptr<clsStoryWord>& word) {
    const double x = cells_.empty() ? firstWordX : cells_.back().left + cells_.back().Width + settings_->iWordSpearWidth;
    surface_.setFontName(settings_->sEnglishFontName);
    surface_.setFontSize(settings_->iEnglishFontSize);
    isFull_ = false;
    const qint32 w = surface_.getStringWidth(styled(word->English()));
    if (x + w + settings_->iWordSpearWidth >= width_ - 100) {
        isFull_ = true;
        return false;
    }
    cells_.push_back({qint32(std::lround(x)), qint16(std::min(w, 32767)), word, true});
    drawAddedWord(surface_, cells_.back());
    return true;
}

void ctlSentence::drawAddedWord(clsStringPrint& s, const clsNovelWord& cell) const {
    clsStoryWord* word = cell.storyWord();
    s.setFontName(settings_->sEnglishFontName);
    s.setFontSize(settings_->iEnglishFontSize);
    drawCut(s, cell.left, englishY, styled(word->English()), cell.Width);
    s.setFontSize(settings_->iEnglishFontSize - 1);
    const double lower = cell.Width + settings_->iWordSpearWidth - 30;
    if (showsChinese(*word)) {
        s.setFontName(settings_->sChineseFontName);
        drawCut(s, cell.left, chineseY, word->FirstChinese(settings_->bHideCX), lower);
    }
    if (!settings_->bHidePron && word->Word()) drawPhonetic(s, cell.left, phoneticAddedY, word->Word()->sAbc, lower);
    s.setFontSize(settings_->iEnglishFontSize);
}

bool ctlSentence::AddPunctuation(const std::shared_ptr<clsPunctuation>& mark) {
    const double x = cells_.empty() ? firstMarkX : cells_.back().left + cells_.back().Width;
    const qint32 w = surface_.getStringWidth(mark->toString());
    if (x + w + 50 >= width_ + 160 - 300) {
        isFull_ = true;
        return false;
    }
    cells_.push_back({qint32(std::lround(x + 20)), qint16(std::min(w, 32767)), mark, false});
    drawAddedMark(surface_, cells_.back());
    return true;
}

void ctlSentence::drawAddedMark(clsStringPrint& s, const clsNovelWord& cell) const {
    // A mark is drawn in whatever font the previous cell left, 20 twips left of its cell.
    drawCut(s, cell.left - 20, englishY, cell.punctuation()->toString(), cell.Width);
}

void ctlSentence::Refsh() {
    surface_.ClearPage();
    refreshed_ = true;
    drawRefreshed(surface_);
    if (labCaption_ && labCaption_->isVisible()) {
        const int i = hoverIndex_;
        if (i >= 1 && i <= int(cells_.size())) placeLabel(cells_[size_t(i - 1)]);
    }
}

void ctlSentence::drawRefreshed(clsStringPrint& s) const {
    const clsNovelValue& v = *settings_;
    for (const clsNovelWord& cell : cells_) {
        s.setFontUnderLine(false);
        QString text;
        double x = cell.left;
        if (clsStoryWord* word = cell.storyWord()) {
            s.setFontSize(v.iEnglishFontSize);
            if (!v.bHidePron && word->Word()) {
                s.setFontSize(v.iEnglishFontSize - 1);
                drawPhonetic(s, x, phoneticRefreshedY, word->Word()->sAbc, 0);
            }
            text = styled(word->English());
            if (showsChinese(*word)) {
                s.setFontName(v.sChineseFontName);
                drawCut(s, x, chineseY, word->FirstChinese(v.bHideCX), cell.Width + v.iWordSpearWidth);
            }
            s.setFontName(v.sEnglishFontName);
        } else {
            text = cell.punctuation()->toString();
            x -= 20;  // where it was drawn when added
        }
        s.setFontSize(v.iEnglishFontSize);
        drawCut(s, x, englishY, text, cell.Width + v.iWordSpearWidth);
    }
}

void ctlSentence::drawTo(clsStringPrint& surface) const {
    surface.setFontName(settings_->sEnglishFontName);
    surface.setFontSize(settings_->iEnglishFontSize);
    surface.setFontUnderLine(false);
    if (refreshed_) {
        drawRefreshed(surface);
        return;
    }
    for (const clsNovelWord& cell : cells_) {
        if (cell.bIsWord) drawAddedWord(surface, cell);
        else drawAddedMark(surface, cell);
    }
}

void ctlSentence::Clear() {
    cells_.clear();
    isFull_ = false;
    refreshed_ = false;
    surface_.ClearPage();
    HideActive();
}

void ctlSentence::HideActive() {
    if (labCaption_) labCaption_->hide();
    hoverIndex_ = 0;
}

void ctlSentence::hitTest(double px, double py) {
    const double bottom = englishY + 4 * surface_.TextHeight(QStringLiteral("A"));
    for (size_t k = 0; k < cells_.size(); ++k) {
        const clsNovelWord& cell = cells_[k];
        if (!cell.bIsWord) continue;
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
        label->resize(twips::toPixels(cell.Width + settings_->iWordSpearWidth, this), label->height());
        label->show();
        label->raise();
        if (hoverIndex_ == i) return;
        hoverIndex_ = i;
        emit MouseMoveWord(cell.storyWord(), cell.left);
        return;
    }
    emit MouseMoveWord(nullptr, 0);
}

// The highlight lies exactly over the drawn English word, in the same font.
void ctlSentence::placeLabel(const clsNovelWord& cell) {
    labCaption_->move(picPrint_->x() + twips::toPixels(cell.left + 30, this),
                      picPrint_->y() + twips::toPixels(englishY + 10, this));
}

void ctlSentence::labelClicked() {
    const int i = hoverIndex_;
    clsStoryWord* word = i >= 1 && i <= int(cells_.size()) ? cells_[size_t(i - 1)].storyWord() : nullptr;
    emit MouseMoveWord(word, word ? cells_[size_t(i - 1)].left : 0);
}

bool ctlSentence::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picPrint_ && event->type() == QEvent::MouseMove) {
        const QPointF at = static_cast<QMouseEvent*>(event)->position();
        hitTest(twips::fromPixels(at.x(), this), twips::fromPixels(at.y(), this));
    } else if (watched == picPrint_ && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) emit WorkAreaMouseRightClick();
    } else if (labCaption_ && watched == labCaption_ && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) labelClicked();
    }
    return QWidget::eventFilter(watched, event);
}
