/*
 * Paints the window's top band from a film-strip pixmap drawn once in code, laid in overlapping
 * copies across the width with the program's name over it, and turns mouse input into window moves
 * and signals. picture() builds the pixmap at construction and it is kept in picture_, so
 * paintEvent only copies it. A left press either hands the move to the system or records
 * dragFrom_, which mouseMoveEvent then follows. A double-click clears that drag and asks for
 * maximize or restore.
 */
#include "TitleBand.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace {

// There are 1440 twips to the inch: at 96 dpi, 500 twips is 33.3 pixels.
double twips(const QWidget* widget, double value) { return value * widget->logicalDpiX() / 1440.0; }

}  // namespace

TitleBand::TitleBand(QWidget* parent) : QWidget(parent), picture_(picture()) {
    setObjectName(QStringLiteral("picTitle"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QPixmap TitleBand::picture() {
    QPixmap strip(240, 120);
    QPainter painter(&strip);
    QLinearGradient sky(0, 0, 0, strip.height());
    sky.setColorAt(0, QColor(0x1f, 0x5f, 0x9f));
    sky.setColorAt(1, QColor(0x3f, 0xa9, 0xd8));
    painter.fillRect(strip.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60));
    // Perforations of a film strip along both edges.
    for (int x = 6; x < strip.width(); x += 24) {
        painter.drawRoundedRect(QRectF(x, 5, 12, 8), 2, 2);
        painter.drawRoundedRect(QRectF(x, strip.height() - 13, 12, 8), 2, 2);
    }
    painter.setBrush(QColor(255, 255, 255, 28));
    painter.drawEllipse(QPointF(170, 60), 46, 46);
    painter.setBrush(QColor(255, 255, 255, 90));
    const QPointF play[] = {{156, 38}, {156, 82}, {192, 60}};
    painter.drawPolygon(play, 3);
    return strip;
}

void TitleBand::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QScreen* screen = window()->screen();
    const int screenWidth = screen ? screen->geometry().width() : width();
    const int half = picture_.width() / 2;
    // Copies overlap: each starts half a picture less 500 twips after the one before.
    const int shift = std::max(1, half - int(twips(this, 500)));
    const int copies = std::max(screenWidth, width()) / std::max(1, half) + 1;
    for (int i = 0; i <= copies; ++i) painter.drawPixmap(QRect(i * shift, 0, picture_.width(), height()), picture_);
    QFont title = font();
    title.setPointSize(20);
    title.setBold(true);
    title.setUnderline(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(twips(this, 100), twips(this, 50) + QFontMetricsF(title).ascent()),
                     QStringLiteral("Flickmoor"));
}

void TitleBand::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        emit menuRequested();
        return;
    }
    // The window manager moves the window where it can; otherwise the band moves it.
    if (window()->windowHandle() && window()->windowHandle()->startSystemMove()) return;
    dragging_ = true;
    // Kept as the offset of the grab point from the frame's corner, so the window follows the
    // cursor without jumping.
    dragFrom_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void TitleBand::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) window()->move(event->globalPosition().toPoint() - dragFrom_);
}

void TitleBand::mouseDoubleClickEvent(QMouseEvent* event) {
    // Cleared so that a move after the double-click does not drag the window that has just changed
    // size.
    dragging_ = false;
    if (event->button() == Qt::LeftButton) emit toggleMaximized();
}
