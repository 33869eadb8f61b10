#pragma once
// One drawing facade over two targets, a screen picture area and a printer: the same layout
// code draws on either. Fonts go to both targets so that text measured on the screen matches
// what is printed. Coordinates and sizes are twips in the active target's own coordinates.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPen>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QTransform>
#include <memory>
#include <optional>
#include <vector>

#include "reader/view/PictureArea.h"
class QPainter;
class QPaintDevice;
class QPrinter;
class QFontMetricsF;

class clsStringPrint {
public:
    // Takes the system's default printer when there is one; a surface that only ever draws
    // on the screen skips the printer look-up.
    explicit clsStringPrint(bool takeDefaultPrinter = true);
    ~clsStringPrint();
    clsStringPrint(const clsStringPrint&) = delete;
    clsStringPrint& operator=(const clsStringPrint&) = delete;

    void setbToPrinter(bool toPrinter);
    bool bToPrinter() const { return toPrinter_; }
    // The printer is the caller's; the surface only draws on it.
    void setMyPrinter(QPrinter* printer);
    QPrinter* myPrinter() const { return printer_; }
    void setMyDevice(PictureArea* device);
    void setMyFormDevice(PictureArea* device) { setMyDevice(device); }
    PictureArea* myDevice() const { return device_; }

    QColor ForeColor() const;
    void setForeColor(const QColor& color);
    void NewPage();
    void EndPage();
    void ClearPage();

    QString FontName() const;
    void setFontName(const QString& name);
    void setFontSize(int size);
    int fontSize() const { return font_.pointSize(); }
    void setFontBold(bool bold);
    void setFontItalic(bool italic);
    void setFontUnderLine(bool underline);
    void setDrawLineWidth(int width);

    qint32 Width() const;
    qint32 Height() const;
    double TextWidth(const QString& spChar) const;
    double TextHeight(const QString& spChar) const;
    void Line(double x1, double y1, double x2, double y2) { DrawLine(x1, y1, x2, y2); }
    void DrawLine(double x1, double y1, double x2, double y2);
    qint32 getStringWidth(const QString& pStr) const;
    void PrintStringToRech(bool bLine, double pX, double pY, const QString& pStr, qint16& pWidth, qint16& pHeight,
                           bool bLimitWidth);
    void PaintPicture(const QImage& picture, double x1, double y1, double width1 = 0, double height1 = 0);
    // `opcode` is a raster operation code (source copy 0xCC0020, invert 0x660046, and, paint...).
    void PaintPictureParam(const QImage& picture, double x1, double y1, double width1, double height1, double x2,
                           double y2, double width2, double height2, quint32 opcode);
    qint16 PageSize() const;
    void setPageSize(qint16 code);
    qint16 Orientation() const;  // 1 portrait, 2 landscape
    void setOrientation(qint16 orientation);
    // Angles in radians; an `Aspect` below 1 flattens the circle, above 1 narrows it.
    void DrawCircle(double x, double y, double Radius, const QColor& Color = {}, double StartPos = 0, double EndPos = 0,
                    double Aspect = 1);
    void DrawFlagButtonMouseUp(double x1, double y1, double x2, double y2);
    void DrawFlagButtonMouseDown(double x1, double y1, double x2, double y2);

    // Where and how large the following drawing lands on the active target: a row drawn onto
    // a printed page is moved to its place on the page and the page scaled to the paper.
    void setPlacement(QPointF originTwips, double scale = 1.0);
    // True once the printer could not be opened for drawing (nothing is printed then).
    bool printerFailed() const { return printerFailed_; }

private:
    struct Target {
        QPaintDevice* device = nullptr;
        double dpiX = 0, dpiY = 0;
    };
    Target active() const;
    QPainter* painter();
    const QFontMetricsF& metrics() const;
    double toX(double twips, const Target& t) const;
    double toY(double twips, const Target& t) const;
    void edges(double x1, double y1, double x2, double y2, const QColor& topLeft, const QColor& bottomRight);
    void textAt(double x, double y, const QString& text);
    QPen pen(const QColor& color) const;

    bool toPrinter_ = false;
    QPrinter* printer_ = nullptr;
    std::unique_ptr<QPrinter> defaultPrinter_;
    QPointer<PictureArea> device_;
    std::unique_ptr<QPainter> printPainter_;
    bool printerFailed_ = false;
    QFont font_;
    QColor deviceColor_ = Qt::black;
    QColor printerColor_ = Qt::black;
    int lineWidth_ = 1;
    QTransform placement_;
    // Measures of each font met so far on each target: a row switches between three fonts
    // for every word, and single characters are measured one by one.
    struct Measures {
        QFont font;
        QPaintDevice* device;
        std::unique_ptr<QFontMetricsF> metrics;
        QHash<char16_t, double> advances;  // device units
    };
    Measures& measures() const;
    double advance(QStringView character) const;
    mutable std::vector<Measures> measured_;
    mutable Measures* current_ = nullptr;
};
