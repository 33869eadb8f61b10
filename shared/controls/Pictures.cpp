/*
 * Draws each picture on a transparent square pixmap in a 64 × 64 coordinate space scaled to the
 * requested size, so every size shows the same antialiased drawing.
 */
#include "shared/controls/Pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QPixmap blank(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    return picture;
}

}  // namespace

QPixmap bookPicture(int size) {
    QPixmap picture = blank(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // For size 32 the scale is 0.5, so the page corner at (60, 14) lands at (30, 7).
    p.scale(size / 64.0, size / 64.0);
    p.setPen(QPen(QColor(40, 60, 120), 2));
    p.setBrush(QColor(250, 248, 235));
    // Each page is a closed outline from the spine at x 32 out to its edge, with a curved top and
    // bottom.
    QPainterPath left, right;
    left.moveTo(32, 16);
    left.cubicTo(24, 10, 12, 10, 4, 14);
    left.lineTo(4, 54);
    left.cubicTo(12, 50, 24, 50, 32, 56);
    left.closeSubpath();
    right.moveTo(32, 16);
    right.cubicTo(40, 10, 52, 10, 60, 14);
    right.lineTo(60, 54);
    right.cubicTo(52, 50, 40, 50, 32, 56);
    right.closeSubpath();
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(QColor(200, 40, 40), 2));
    // Four lines per page, at y 24 to 42, mirrored about the spine.
    for (int y = 24; y <= 42; y += 6) p.drawLine(9, y, 27, y + 1);  // the Chinese page
    p.setPen(QPen(QColor(40, 60, 120), 1.5));
    for (int y = 24; y <= 42; y += 6) p.drawLine(37, y + 1, 55, y);  // the English page
    return picture;
}

QPixmap bulbPicture(int size) {
    QPixmap picture = blank(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    p.setPen(QPen(QColor(150, 120, 0), 2));
    p.setBrush(QColor(255, 230, 90));
    p.drawEllipse(QRectF(16, 6, 32, 32));
    p.setBrush(QColor(170, 170, 170));
    // A grey base under the glass, with two lines across it and a short tip line below.
    p.drawRect(QRectF(24, 38, 16, 14));
    p.drawLine(QLineF(24, 43, 40, 43));
    p.drawLine(QLineF(24, 48, 40, 48));
    p.drawLine(QLineF(28, 56, 36, 56));
    return picture;
}
