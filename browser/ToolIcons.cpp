/*
 * Paints the tool bar's icons with QPainter on a transparent 48-pixel square pixmap. toolIcon sets
 * up antialiasing and calls draw, which picks a drawing by number: outline shapes in ink on paper,
 * or a bold text badge through badge. page is shared by the plain page picture and the report
 * picture. A number with no case gives a blank transparent icon.
 */
#include "browser/ToolIcons.h"

#include "shared/controls/ChineseFont.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 48;  // drawn large, shown at the tool bar's size
// Ink is used for outlines and most badges, accent for some badges and the report's mark, and
// paper for fills.
const QColor kInk(36, 78, 140), kAccent(214, 112, 30), kPaper(250, 250, 246);

void badge(QPainter& p, const QString& text, const QColor& colour, int pixelSize) {
    // The font gets a fixed pixel size, so the text is sized to the 48-pixel canvas and not to the
    // screen's font settings.
    QFont f = chineseFont(QFont());
    f.setPixelSize(pixelSize);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    // Text is centred in the whole square; callers pass smaller sizes for longer text, for example
    // 26 for two characters and 17 for three.
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, text);
}

void page(QPainter& p) {
    p.setPen(QPen(kInk, 2.5));
    p.setBrush(kPaper);
    // A 28 by 38 sheet at (10,5); the four lines run from x 16 to 32 inside it.
    p.drawRoundedRect(QRectF(10, 5, 28, 38), 3, 3);
    for (int y : {15, 22, 29, 36}) p.drawLine(QPointF(16, y), QPointF(32, y));
}

void draw(QPainter& p, int picture) {
    switch (picture) {
    case 1: page(p); break;
    case 2:  // the web
        p.setPen(QPen(kInk, 2.5));
        p.drawEllipse(QRectF(6, 6, 36, 36));
        // A narrower ellipse inside the circle, and a line across its middle at y 24.
        p.drawEllipse(QRectF(16, 6, 16, 36));
        p.drawLine(QPointF(6, 24), QPointF(42, 24));
        break;
    case 3: badge(p, QStringLiteral("a="), kInk, 26); break;
    case 4: badge(p, QStringLiteral("a…"), kInk, 24); break;
    case 5: badge(p, QStringLiteral("…a"), kInk, 24); break;
    case 6: badge(p, QStringLiteral("…a…"), kInk, 19); break;
    case 7: badge(p, QStringLiteral("A?"), kAccent, 26); break;
    case 8: badge(p, QStringLiteral("中›E"), kAccent, 17); break;
    case 9: badge(p, QStringLiteral("E›中"), kAccent, 17); break;
    case 10:  // the server: stacked disks
        p.setPen(QPen(kInk, 2.5));
        p.setBrush(kPaper);
        // Each disk is a 6-pixel band under a 10-pixel ellipse top, drawn from the bottom up so
        // upper disks paint last.
        for (int y : {30, 19, 8}) {
            p.drawRect(QRectF(10, y + 5, 28, 6));
            p.drawEllipse(QRectF(10, y, 28, 10));
        }
        break;
    case 11: {  // refresh
        p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
        // Qt counts angles in sixteenths of a degree: the arc starts at 60 degrees and runs 280,
        // leaving an 80-degree gap at the upper right where the head sits.
        p.drawArc(QRectF(10, 10, 28, 28), 60 * 16, 280 * 16);
        QPainterPath head;
        head.moveTo(30, 4);
        head.lineTo(40, 14);
        head.lineTo(26, 17);
        head.closeSubpath();
        // No pen, so the head is a solid filled triangle.
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawPath(head);
        break;
    }
    case 12:  // the grid
        p.setPen(QPen(kInk, 2.5));
        p.setBrush(kPaper);
        // The frame and two horizontal lines give three rows, and the line at x 18 splits them
        // into two columns.
        p.drawRect(QRectF(6, 9, 36, 30));
        for (int y : {19, 29}) p.drawLine(QPointF(6, y), QPointF(42, y));
        p.drawLine(QPointF(18, 9), QPointF(18, 39));
        break;
    case 13:  // the report
        page(p);
        p.setPen(QPen(kAccent, 3));
        p.drawLine(QPointF(16, 12), QPointF(28, 12));
        break;
    case 14: badge(p, QStringLiteral("1×"), kInk, 24); break;
    case 15:  // about
        p.setPen(QPen(kInk, 2.5));
        p.setBrush(kPaper);
        p.drawEllipse(QRectF(6, 6, 36, 36));
        // The badge is drawn after the circle so the letter sits on the paper fill.
        badge(p, QStringLiteral("i"), kInk, 26);
        break;
    default: break;
    }
}

}  // namespace

QIcon toolIcon(int picture) {
    QPixmap pixmap(kSize, kSize);
    // The pixmap is filled transparent first, since only the drawn parts should show.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p, picture);
    // The painter is ended before the pixmap is used, because a pixmap must not be used while a
    // painter is still active on it.
    p.end();
    return QIcon(pixmap);
}
