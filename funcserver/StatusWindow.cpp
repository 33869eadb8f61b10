/*
 * Draws the frameless, always-on-top status strip: a title with the time, five coloured busy lines
 * and a lamp taken from the StatusTicker, and a " > " button that opens a menu. A one-second timer
 * ticks the ticker and repaints, so the clock and the colours refresh together. Every position is
 * given in twips and turned into pixels by twips() at the current logical DPI. Pressing the left
 * button anywhere outside the button drags the window.
 */
#include "funcserver/StatusWindow.h"

#include "common/MessageBox.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTime>
#include <QToolTip>
#include <QWindow>

namespace {

const QColor lightYellow(255, 255, 192);
const QString title = QStringLiteral(">词典服务器");
const QString exitQuestion =
    QStringLiteral("If you close this server ,other program will be close,do you want continue? ");

// Red sits in the low byte: rgbValue(255, 0, 0) is 0xff, which gives QColor(255, 0, 0).
QColor toColor(RgbValue v) { return QColor(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff); }

// Busy lines run from x 2055 to 2670 twips, 15 twips apart from y 60.
constexpr int lineLeft = 2055, lineRight = 2670, lineTop = 60, lineStep = 15;

}  // namespace

StatusWindow::StatusWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    // Appears without taking keyboard focus from other windows.
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPointSize(8);
    setFont(f);
    setFixedSize(twips(0, 0, 3150, 285).size());
    const QRect screenArea = screen()->geometry();
    // Centred horizontally along the top edge of its screen.
    move(screenArea.left() + (screenArea.width() - width()) / 2, screenArea.top());

    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, [this] {
        ticker_.tick();
        update();
    });
    timer_.start();
}

QRect StatusWindow::twips(int left, int top, int width, int height) const {
    // 1440 twips to the inch: at 96 dpi, 3150 by 285 twips is 210 by 19 pixels.
    const double x = logicalDpiX() / 1440.0, y = logicalDpiY() / 1440.0;
    return QRect(qRound(left * x), qRound(top * y), qRound(width * x), qRound(height * y));
}

QRect StatusWindow::menuButtonRect() const {
    const QRect at = twips(2880, 15, 0, 0);
    const QSize text = fontMetrics().size(Qt::TextSingleLine, QStringLiteral(" > "));
    // The button's size is the text of " > " plus 2 pixels each way.
    return QRect(at.topLeft(), text + QSize(2, 2));
}

QStringList StatusWindow::menuItems() const {
    return {QStringLiteral("About"), {}, QStringLiteral("Hide"), QStringLiteral("www"), {},
            QStringLiteral("Exit"), {}, QStringLiteral("DictVersion:") + dictVersion_};
}

void StatusWindow::menuAction(int position) {
    switch (position) {
    case 1: common::showMessage(QStringLiteral("about"), common::MsgIcon::None); break;
    case 3: hide(); break;
    case 4: common::showMessage(QStringLiteral("www"), common::MsgIcon::None); break;
    case 6:
        if (common::showMessage(exitQuestion, common::MsgIcon::Question, common::MsgButtons::YesNo) ==
            common::MsgAnswer::Yes)
            emit exitConfirmed();
        break;
    default: break;
    }
}

void StatusWindow::popUpMenu() {
    QMenu menu;
    for (const QString& item : menuItems()) {
        if (item.isEmpty())
            menu.addSeparator();
        else
            menu.addAction(item);
    }
    QAction* chosen = menu.exec(QCursor::pos());
    // addSeparator adds a QAction too, so indexOf matches positions in menuItems; a dismissed menu
    // gives 0, which does nothing.
    menuAction(chosen ? menu.actions().indexOf(chosen) + 1 : 0);
}

bool StatusWindow::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        // The tooltip shows only over the title area, the first 2025 twips. Returning true keeps
        // the default tooltip handling out.
        if (twips(0, 0, 2025, 285).contains(help->pos()))
            QToolTip::showText(help->globalPos(), QApplication::applicationVersion(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

void StatusWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), lightYellow);

    const QRect titleArea(0, 0, twips(0, 0, 2025, 0).width(), height());
    QLinearGradient picture(titleArea.topLeft(), titleArea.bottomLeft());
    picture.setColorAt(0, QColor(40, 70, 120));
    picture.setColorAt(1, QColor(10, 25, 60));
    p.fillRect(titleArea, picture);
    p.setPen(lightYellow);
    const int textTop = twips(0, 50, 0, 0).top();
    // drawText places text by its baseline, so the top edge is moved down by the ascent.
    p.drawText(QPoint(twips(100, 0, 0, 0).left(), textTop + fontMetrics().ascent()), title);
    p.drawText(QPoint(twips(1340, 0, 0, 0).left(), textTop + fontMetrics().ascent()),
               QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));

    p.setPen(Qt::gray);
    // The adjustment keeps the one-pixel pen inside the rectangle.
    p.drawRect(twips(2040, 30, 810, 135).adjusted(0, 0, -1, -1));
    for (int i = 0; i < StatusTicker::lineCount; ++i) {
        p.setPen(toColor(ticker_.line(i)));
        const QRect line = twips(lineLeft, lineTop + i * lineStep, lineRight - lineLeft, 0);
        // Each line is a zero-height rectangle, drawn along its top edge.
        p.drawLine(line.left(), line.top(), line.right(), line.top());
    }
    p.setPen(toColor(ticker_.lamp()));
    p.setBrush(toColor(ticker_.lamp()));
    p.setRenderHint(QPainter::Antialiasing);
    p.drawEllipse(twips(2715, 60, 75, 75));
    // Antialiasing is switched off again so the button's rectangle stays sharp.
    p.setRenderHint(QPainter::Antialiasing, false);

    const QRect button = menuButtonRect();
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(button.adjusted(0, 0, -1, -1));
    p.drawText(button, Qt::AlignCenter, QStringLiteral(" > "));
}

void StatusWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    if (menuButtonRect().contains(e->position().toPoint())) {
        popUpMenu();
        return;
    }
    // Let the window manager move the window as if by its title bar; move it by hand where
    // the platform cannot.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    dragging_ = true;
    // The offset between the cursor and the window's corner keeps the window from jumping under
    // the cursor.
    dragOffset_ = e->globalPosition().toPoint() - pos();
}

void StatusWindow::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_) move(e->globalPosition().toPoint() - dragOffset_);
}

// Any button release ends a manual drag.
void StatusWindow::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }
