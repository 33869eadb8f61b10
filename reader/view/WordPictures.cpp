/*
 * Paints each WordPicture with plain QPainter calls on a 32×32 grid. wordPicture() renders that
 * one drawing into 16, 24 and 32 pixel pixmaps of a single QIcon by scaling the painter. The
 * helpers sheet, lines and book set the pen and brush they need and leave them set, so a case that
 * draws after them sets its own pen first. A value with no case draws nothing and yields
 * transparent pixmaps.
 */
#include "reader/view/WordPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor ink(45, 62, 100), paper(252, 250, 242), accent(200, 50, 45), green(40, 150, 70);

void sheet(QPainter& p, QRectF r) {
    p.setPen(QPen(ink, 1.6));
    p.setBrush(paper);
    p.drawRoundedRect(r, 2, 2);
}

// Draws count horizontal lines from top downward, each step apart: lines(p, 8, 19, 10, 3, 4) draws
// them at y = 10, 14 and 18.
void lines(QPainter& p, double left, double right, double top, int count, double step) {
    for (int i = 0; i < count; ++i) p.drawLine(QLineF(left, top + i * step, right, top + i * step));
}

// Draws a cover, a paper strip along its bottom edge for the pages, and two paper-coloured title
// strokes; ExternalDictionary draws its arrow over this.
void book(QPainter& p) {
    p.setPen(QPen(ink, 1.6));
    p.setBrush(QColor(70, 110, 170));
    p.drawRoundedRect(QRectF(7, 4, 18, 24), 2, 2);
    p.setBrush(paper);
    p.drawRect(QRectF(9, 24, 16, 4));
    p.setPen(QPen(paper, 1.6));
    p.drawLine(QLineF(12, 10, 21, 10));
    p.drawLine(QLineF(12, 14, 19, 14));
}

// Each call gets a fresh painter from wordPicture(), so no pen, brush or font carries over between
// pictures.
void draw(QPainter& p, WordPicture which) {
    switch (which) {
    case WordPicture::Speak: {
        p.setPen(QPen(ink, 1.6));
        p.setBrush(QColor(90, 120, 170));
        QPainterPath horn;
        horn.moveTo(5, 12);
        horn.lineTo(10, 12);
        horn.lineTo(17, 6);
        horn.lineTo(17, 26);
        horn.lineTo(10, 20);
        horn.lineTo(5, 20);
        horn.closeSubpath();
        p.drawPath(horn);
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree. A start of -50° and a span of 100° give sound
        // waves centred on three o'clock, opening to the right.
        p.drawArc(QRectF(14, 10, 8, 12), -50 * 16, 100 * 16);
        p.drawArc(QRectF(14, 6, 14, 20), -50 * 16, 100 * 16);
        break;
    }
    case WordPicture::AddMeaning:
        sheet(p, QRectF(5, 4, 17, 23));
        p.setPen(QPen(ink, 1.2));
        lines(p, 8, 19, 10, 3, 4);
        p.setPen(QPen(green, 3));
        p.drawLine(QLineF(23, 16, 23, 28));
        p.drawLine(QLineF(17, 22, 29, 22));
        break;
    case WordPicture::HideMeaning:
        p.setPen(QPen(ink, 2));
        lines(p, 5, 27, 11, 3, 5);
        p.setPen(QPen(accent, 2.4));
        p.drawLine(QLineF(6, 27, 26, 5));
        break;
    case WordPicture::KeepEnglish: {
        // The pixel size is in grid units and shrinks with the painter's scale; font matching
        // falls back to another family where this one is missing.
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(QRectF(0, 2, 32, 26), Qt::AlignCenter, QStringLiteral("Ab"));
        p.setPen(QPen(green, 2));
        p.drawLine(QLineF(6, 27, 26, 27));
        break;
    }
    case WordPicture::Dictionary: book(p); break;
    case WordPicture::ExternalDictionary:
        book(p);
        p.setPen(QPen(accent, 2.4));
        p.drawLine(QLineF(18, 21, 29, 10));
        p.drawLine(QLineF(22, 10, 29, 10));
        p.drawLine(QLineF(29, 10, 29, 17));
        break;
    case WordPicture::UnmatchedWord:
        p.setPen(QPen(QColor(150, 150, 150), 2.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(8, 8, 16, 16));
        break;
    case WordPicture::MatchedWord:
        p.setPen(QPen(green, 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{7, 16}, {13, 23}, {25, 9}}));
        break;
    case WordPicture::DocumentRoot:
        sheet(p, QRectF(7, 3, 18, 26));
        p.setPen(QPen(ink, 1.2));
        lines(p, 10, 22, 9, 4, 4.5);
        break;
    case WordPicture::Summary:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 110, 170));
        p.drawRect(QRectF(6, 17, 5, 10));
        p.setBrush(green);
        p.drawRect(QRectF(14, 9, 5, 18));
        p.setBrush(accent);
        p.drawRect(QRectF(22, 13, 5, 14));
        p.setPen(QPen(ink, 1.4));
        p.drawLine(QLineF(4, 28, 29, 28));
        break;
    case WordPicture::LoadWords:
        p.setPen(QPen(ink, 2));
        for (int i = 0; i < 4; ++i) {
            p.drawPoint(QPointF(7, 8 + i * 6));
            p.drawLine(QLineF(11, 8 + i * 6, 26, 8 + i * 6));
        }
        break;
    case WordPicture::AutoMatch: {
        p.setPen(QPen(green, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{4, 18}, {9, 24}, {17, 13}}));
        p.setPen(QPen(QColor(170, 120, 0), 1));
        p.setBrush(QColor(250, 200, 40));
        // The bolt is one seven-point polygon, filled yellow over the tick.
        p.drawPolygon(QPolygonF({{23, 3}, {16, 17}, {21, 17}, {18, 29}, {28, 12}, {23, 12}, {26, 3}}));
        break;
    }
    case WordPicture::ExportCards:
        sheet(p, QRectF(3, 9, 16, 12));
        sheet(p, QRectF(7, 14, 16, 12));
        p.setPen(QPen(ink, 1.2));
        lines(p, 10, 20, 18, 2, 4);
        p.setPen(QPen(green, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QLineF(17, 10, 29, 3));
        p.drawPolyline(QPolygonF({{23, 3}, {29, 3}, {28, 9}}));
        break;
    }
}

}  // namespace

QIcon wordPicture(WordPicture which) {
    QIcon icon;
    // Several sizes let QIcon pick the nearest pixmap instead of scaling a single one.
    for (int size : {16, 24, 32}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        // At size 24 the factor is 0.75, so grid point (32, 32) lands at (24, 24).
        p.scale(size / 32.0, size / 32.0);
        draw(p, which);
        // Painting is finished before the pixmap is copied into the icon.
        p.end();
        icon.addPixmap(picture);
    }
    return icon;
}
