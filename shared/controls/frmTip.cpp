/*
 * Shows one hint at a time in a white area with a bulb picture and a heading label, under a
 * heading that the dialog paints itself, above a row with the startup check box, Next Tip and OK.
 * The tip text is not held in a label. TipArea's paintEvent reads tipText from the dialog, gets
 * one position per character from placeTip and draws each character there. NextTip moves the
 * 1-based index on and repaints the area. Each time the dialog is shown the box is checked again
 * and ShowTipsChanged(true) is emitted.
 */
#include "shared/controls/frmTip.h"

#include "shared/controls/ChineseFont.h"
#include "shared/controls/Pictures.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Twips are 1440 to the logical inch, so at 96 dpi 100 twips give 6.67 pixels and 500 give 33.3.
double twips(const QWidget* widget, double value) { return value * widget->logicalDpiX() / 1440.0; }

// A function-local static built on the first call, so the reference stays valid for every dialog
// that copies the list.
const QStringList& readerTips() {
    static const QStringList tips = {
        QStringLiteral("把鼠标停在一个英文单词上，就会打开这个单词的卡片：上面有音标和全部中文意思，"
                       "可以为这一处换一个更贴切的意思。"),
        QStringLiteral("在单词卡片里选中的意思，可以只用于这一处，也可以用于全文中所有相同的单词。"
                       "选过的意思会排在前面，下次遇到同一个单词时先出现。"),
        QStringLiteral("词典里没有合适的意思时，可以在单词卡片里添加自己的中文意思，它会和文档一起保存。"),
        QStringLiteral("页面太挤时，可以隐藏音标或中文意思，只看英文原文；想检查自己是否读懂时，这样也很有用。"),
        QStringLiteral("听不准一个单词的读音？在单词卡片上点击朗读按钮。"
                       "“使用语音功能读整段”会把整页英文读出来。"),
        QStringLiteral("拖动窗口中间的分隔条，可以调整英文原文和中文译文两个窗格的大小。"),
        QStringLiteral("在“字体”对话框里可以分别选择中文字体和英文字体，以及它们的大小。"),
    };
    return tips;
}

// The white area the tip is printed into.
class TipArea : public QWidget {
public:
    // autoFillBackground together with a white Window role makes Qt fill the area white before
    // paintEvent draws the characters.
    TipArea(const frmTip* tip, QWidget* parent) : QWidget(parent), tip_(tip) {
        setAutoFillBackground(true);
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
    }
    // The frmTip constructor sets this right after creating the area, and paintEvent reads it, so
    // it must be set before the first paint.
    QLabel* heading = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QString text = tip_->tipText();
        const QFontMetricsF metrics(font());
        // Margins in twips: 100 on the left, 500 of indent after a line break, 500 kept free on
        // the right and a gap of 5 after each character. The text starts 500 twips below the
        // heading label.
        const frmTip::Layout layout{twips(this, 100), twips(this, 500), width() - twips(this, 500), twips(this, 5)};
        const QPointF start(layout.left, heading->geometry().bottom() + twips(this, 500));
        const QList<QPointF> places = frmTip::placeTip(text, metrics, start, layout);
        // at indexes places and i indexes text. A surrogate pair takes two units of text but only
        // one place, so this loop must step through the text exactly as placeTip does, or the
        // characters would drift off their places.
        int at = 0;
        for (int i = 0; i < text.size(); ++i) {
            const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
            const QString unit = text.mid(i, pair ? 2 : 1);
            if (pair) ++i;
            const QPointF place = places.value(at++);
            // Line breaks are given places but nothing is drawn for them. placeTip returns the top
            // of each line, so the ascent is added to reach the baseline that drawText expects.
            if (unit != QLatin1String("\r") && unit != QLatin1String("\n"))
                painter.drawText(place + QPointF(0, metrics.ascent()), unit);
        }
    }

private:
    const frmTip* tip_;
};

}  // namespace

// Uses the reader's built-in tips.
frmTip::frmTip(QWidget* parent) : frmTip(readerTips(), parent) {}

// The list is held by value. WindowStaysOnTopHint keeps the dialog above the program's other
// windows.
frmTip::frmTip(const QStringList& tips, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), tips_(tips) {
    setWindowTitle(QStringLiteral("Tip of the Day"));
    setFont(chineseFont(font()));
    auto* area = new TipArea(this, this);
    area_ = area;
    // This heading is a label inside the white area. It is separate from the heading that
    // paintEvent draws above the area.
    heading_ = new QLabel(QStringLiteral("你 知 道 吗?。。。"), area);
    area->heading = heading_;
    auto* bulb = new QLabel(area);
    bulb->setPixmap(bulbPicture(40));
    auto* areaLayout = new QHBoxLayout(area);
    areaLayout->addWidget(bulb, 0, Qt::AlignTop);
    areaLayout->addWidget(heading_, 1, Qt::AlignTop);
    area->setMinimumSize(440, 200);

    showAtStartup_ = new QCheckBox(QStringLiteral("&Show Tips at Startup"));
    showAtStartup_->setChecked(true);
    connect(showAtStartup_, &QCheckBox::toggled, this, &frmTip::ShowTipsChanged);
    auto* next = new QPushButton(QStringLiteral("&Next Tip"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(next, &QPushButton::clicked, this, &frmTip::NextTip);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    // room for the heading that the window paints itself
    const int headingTop = int(twips(this, 100));
    // This must be built the same way as the font in paintEvent, or the top margin would not match
    // the painted heading.
    QFont headingFont = font();
    headingFont.setPointSize(15);
    headingFont.setBold(true);
    layout->setContentsMargins(12, headingTop + QFontMetrics(headingFont).height() + 8, 12, 12);
    layout->addWidget(area_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(showAtStartup_);
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

// The index cycles through 1..N. With N = 3, tip 3 gives (3 + 1) % 4 = 0, which becomes 1, and tip
// 1 gives 2. With no tips the method returns at once, current_ stays 1 and tipText gives an empty
// string.
void frmTip::NextTip() {
    if (tips_.isEmpty()) return;
    current_ = (current_ + 1) % (int(tips_.size()) + 1);
    if (current_ == 0) current_ = 1;
    area_->update();
}

void frmTip::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    showAtStartup_->setChecked(true);
    // The signal is emitted explicitly so that listeners hear true even when the box was already
    // checked and toggled does not fire.
    emit ShowTipsChanged(true);
}

bool frmTip::ShowTipsAtStartup() const { return showAtStartup_->isChecked(); }

// The base dialog paints first and the heading is drawn over it, 100 twips from the left and from
// the top. The ascent is added because drawText takes a baseline point.
void frmTip::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    QFont headingFont = font();
    headingFont.setPointSize(15);
    headingFont.setBold(true);
    painter.setFont(headingFont);
    const double at = twips(this, 100);
    painter.drawText(QPointF(at, at + QFontMetricsF(headingFont).ascent()), QStringLiteral("提示信息"));
}

// Line height is 1.3 times the font height. A line break takes the current position, and \r\n
// gives both of its units that same position as one break. After a break the next line starts at
// breakIndent, not at left. A character that would pass right moves to left on the next line,
// unless it is already at left, so one very wide character takes its own line and no empty line is
// made. For example, with right 300 and a character 14 wide at x 290, 304 > 300, so it goes to
// (left, y + lineHeight).
QList<QPointF> frmTip::placeTip(const QString& text, const QFontMetricsF& metrics, QPointF start,
                                const Layout& layout) {
    QList<QPointF> places;
    const double lineHeight = 1.3 * metrics.height();
    double x = start.x(), y = start.y();
    for (int i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        if (unit == QLatin1Char('\r') || unit == QLatin1Char('\n')) {
            places.append({x, y});
            if (unit == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
                places.append({x, y});
                ++i;
            }
            x = layout.breakIndent;
            y += lineHeight;
            continue;
        }
        const bool pair = unit.isHighSurrogate() && i + 1 < text.size();
        const double width = metrics.horizontalAdvance(text.mid(i, pair ? 2 : 1));
        if (pair) ++i;
        if (x + width > layout.right && x > layout.left) {
            x = layout.left;
            y += lineHeight;
        }
        places.append({x, y});
        x += width + layout.gap;
    }
    return places;
}
