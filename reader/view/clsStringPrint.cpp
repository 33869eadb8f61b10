/*
 * Routes every drawing call to whichever target setbToPrinter selects. active() yields that
 * target's device and logical DPI, toX/toY turn twips into its units, and painter() supplies a
 * QPainter carrying the placement transform. The printer painter is owned here and begun on first
 * use, so one begin starts a printed document and its end finishes it. The screen painter is the
 * PictureArea's own retained one. Font metrics are cached per font and device in measured_, with
 * current_ as the last hit.
 */
#include "reader/view/clsStringPrint.h"

#include "common/MessageBox.h"
#include "reader/view/PictureArea.h"
#include "reader/view/Twips.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <numbers>

namespace {

// A point is 1/72 inch and a twip 1/1440 inch, so one point is 20 twips.
constexpr double pointsToTwips = 20.0;

// Raster operation codes of a picture copy, as painter composition modes.
QPainter::CompositionMode compositionOf(quint32 opcode) {
    // Only these four codes change the composition. Every other code, including the source copy
    // 0xCC0020 used by PaintPicture, draws normally.
    switch (opcode) {
    case 0x8800C6: return QPainter::RasterOp_SourceAndDestination;
    case 0xEE0086: return QPainter::RasterOp_SourceOrDestination;
    case 0x660046: return QPainter::RasterOp_SourceXorDestination;
    case 0x330008: return QPainter::RasterOp_NotSource;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// The characters of a text, a surrogate pair kept together as one.
template <typename F>
void forEachCharacter(const QString& text, F&& f) {
    // The callback gets the character and the index just past it; returning false stops the walk.
    // For "a" followed by a surrogate pair it is called with ("a", 1), then (the pair, 3). A lone
    // surrogate is passed on by itself.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        if (!f(QStringView(text).mid(i, n), i + n)) return;
        i += n;
    }
}

}  // namespace

// Full-page mode puts the origin at the paper's corner, matching Width() and Height(). Without a
// default printer, printer_ stays null, so the printer target draws nothing and measures 0.
clsStringPrint::clsStringPrint(bool takeDefaultPrinter) {
    font_.setFamily(QStringLiteral("Arial"));
    font_.setPointSize(9);
    if (!takeDefaultPrinter) return;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        defaultPrinter_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        defaultPrinter_->setFullPage(true);
        printer_ = defaultPrinter_.get();
    }
}

clsStringPrint::~clsStringPrint() {
    if (printPainter_ && printPainter_->isActive()) printPainter_->end();
}

void clsStringPrint::setbToPrinter(bool toPrinter) {
    toPrinter_ = toPrinter;
    current_ = nullptr;
}

void clsStringPrint::setMyPrinter(QPrinter* printer) {
    // The painter is bound to the old printer, so it and the failure latch start over for the new
    // one.
    if (printPainter_ && printPainter_->isActive()) printPainter_->end();
    printPainter_.reset();
    printerFailed_ = false;
    printer_ = printer;
    if (printer_) printer_->setFullPage(true);
    current_ = nullptr;
    measured_.clear();  // another device may come to live where an old one was
}

void clsStringPrint::setMyDevice(PictureArea* device) {
    device_ = device;
    current_ = nullptr;
    measured_.clear();
}

clsStringPrint::Target clsStringPrint::active() const {
    if (toPrinter_) {
        if (!printer_) return {};
        return {printer_, double(printer_->logicalDpiX()), double(printer_->logicalDpiY())};
    }
    if (!device_) return {};
    return {device_.data(), device_->dpiX(), device_->dpiY()};
}

// A failed begin latches printerFailed_, so the message shows once and later calls return null
// until setMyPrinter. The transform is set on every call because the screen painter is reopened
// after each repaint and the placement may have changed.
QPainter* clsStringPrint::painter() {
    QPainter* p = nullptr;
    if (toPrinter_) {
        if (!printer_ || printerFailed_) return nullptr;
        if (!printPainter_) printPainter_ = std::make_unique<QPainter>();
        if (!printPainter_->isActive()) {
            if (!printPainter_->begin(printer_)) {
                printerFailed_ = true;
                common::showMessage(QStringLiteral("Printer can not be opened.打印机无法打开。"));
                return nullptr;
            }
            printPainter_->setRenderHint(QPainter::Antialiasing);
        }
        p = printPainter_.get();
    } else {
        if (!device_) return nullptr;
        p = &device_->painter();
    }
    p->setWorldTransform(placement_);
    return p;
}

// Checks the last hit first, then the list, and otherwise adds an entry; at 32 entries the list
// starts over. Only current_ points into the vector, and it is reassigned after each push_back
// that may move the entries.
clsStringPrint::Measures& clsStringPrint::measures() const {
    const Target t = active();
    if (current_ && current_->device == t.device && current_->font == font_) return *current_;
    for (Measures& m : measured_)
        if (m.device == t.device && m.font == font_) return *(current_ = &m);
    if (measured_.size() >= 32) measured_.clear();  // a program that tries many fonts starts over
    measured_.push_back({font_, t.device, std::make_unique<QFontMetricsF>(font_, t.device), {}});
    return *(current_ = &measured_.back());
}

const QFontMetricsF& clsStringPrint::metrics() const { return *measures().metrics; }

double clsStringPrint::advance(QStringView character) const {
    Measures& m = measures();
    // A surrogate pair is measured afresh each time; single UTF-16 units are cached per font and
    // device.
    if (character.size() != 1) return m.metrics->horizontalAdvance(character.toString());
    const auto found = m.advances.constFind(character[0].unicode());
    if (found != m.advances.constEnd()) return *found;
    return *m.advances.insert(character[0].unicode(), m.metrics->horizontalAdvance(character[0]));
}

double clsStringPrint::toX(double twips, const Target& t) const { return twips::toDevice(twips, t.dpiX); }
double clsStringPrint::toY(double twips, const Target& t) const { return twips::toDevice(twips, t.dpiY); }

QPen clsStringPrint::pen(const QColor& color) const {
    const Target t = active();
    // A line width counts device pixels of a screen; on paper one pixel of a 96 DPI screen.
    const double width = toPrinter_ ? lineWidth_ * t.dpiX / 96.0 : lineWidth_;
    // A width of 1 on a 600 DPI printer gives 6.25 device units.
    QPen p(color, width);
    p.setCapStyle(Qt::FlatCap);
    return p;
}

// Returns black when no target is set, and setForeColor then ignores the call; printer and screen
// each keep their own colour.
QColor clsStringPrint::ForeColor() const {
    if (!active().device) return QColor(Qt::black);
    return toPrinter_ ? printerColor_ : deviceColor_;
}

void clsStringPrint::setForeColor(const QColor& color) {
    if (!active().device) return;
    (toPrinter_ ? printerColor_ : deviceColor_) = color;
}

void clsStringPrint::NewPage() {
    // On the printer, a new sheet is added only once a document is open, since beginning a
    // document already gives it a first page. On the screen, the page is emptied.
    if (toPrinter_) {
        if (printPainter_ && printPainter_->isActive()) printer_->newPage();
        else painter();  // the first page starts with the document
    } else if (device_) {
        device_->clearDrawing();
    }
}

void clsStringPrint::EndPage() {
    if (toPrinter_ && printPainter_ && printPainter_->isActive()) printPainter_->end();
}

void clsStringPrint::ClearPage() {
    if (toPrinter_) EndPage();
    else if (device_) device_->clearDrawing();
}

QString clsStringPrint::FontName() const {
    if (!device_ && !printer_) return QStringLiteral("Arial");
    return font_.family();
}

void clsStringPrint::setFontName(const QString& name) {
    if (name == font_.family()) return;
    font_.setFamily(name);
    current_ = nullptr;
}

void clsStringPrint::setFontSize(int size) {
    if (size <= 0 || size == font_.pointSize()) return;
    font_.setPointSize(size);
    current_ = nullptr;
}

void clsStringPrint::setFontBold(bool bold) {
    font_.setBold(bold);
    current_ = nullptr;
}

void clsStringPrint::setFontItalic(bool italic) {
    font_.setItalic(italic);
    current_ = nullptr;
}

void clsStringPrint::setFontUnderLine(bool underline) { font_.setUnderline(underline); }

void clsStringPrint::setDrawLineWidth(int width) { lineWidth_ = std::max(1, width); }

qint32 clsStringPrint::Width() const {
    // Uses the whole paper in points times 20: 595 points of width give 11900 twips.
    if (toPrinter_) return printer_ ? qint32(std::lround(printer_->pageLayout().fullRectPoints().width() * pointsToTwips)) : 0;
    // On the screen, widget pixels go through the logical DPI, so 800 pixels at 96 DPI are 12000
    // twips.
    return device_ ? qint32(std::lround(twips::fromDevice(device_->width(), device_->dpiX()))) : 0;
}

qint32 clsStringPrint::Height() const {
    if (toPrinter_) return printer_ ? qint32(std::lround(printer_->pageLayout().fullRectPoints().height() * pointsToTwips)) : 0;
    return device_ ? qint32(std::lround(twips::fromDevice(device_->height(), device_->dpiY()))) : 0;
}

double clsStringPrint::TextWidth(const QString& spChar) const {
    const Target t = active();
    return t.device ? twips::fromDevice(metrics().horizontalAdvance(spChar), t.dpiX) : 0;
}

double clsStringPrint::TextHeight(const QString& spChar) const {
    Q_UNUSED(spChar);  // one line of text is as high as the font
    const Target t = active();
    return t.device ? twips::fromDevice(metrics().height(), t.dpiY) : 0;
}

void clsStringPrint::DrawLine(double x1, double y1, double x2, double y2) {
    QPainter* p = painter();
    if (!p) return;
    const Target t = active();
    p->setPen(pen(ForeColor()));
    p->drawLine(QPointF(toX(x1, t), toY(y1, t)), QPointF(toX(x2, t), toY(y2, t)));
}

// Sums per-character advances in twips, stops before the first character that would pass the page
// width, then adds 30: advances of 100 and 120 twips give 250.
qint32 clsStringPrint::getStringWidth(const QString& pStr) const {
    const Target t = active();
    if (!t.device) return 0;
    const double limit = Width();
    double sum = 0;
    forEachCharacter(pStr, [&](QStringView ch, qsizetype) {
        const double w = twips::fromDevice(advance(ch), t.dpiX);
        if (sum + w > limit) return false;
        sum += w;
        return true;
    });
    return qint32(std::lround(sum)) + 30;
}

void clsStringPrint::textAt(double x, double y, const QString& text) {
    QPainter* p = painter();
    if (!p || text.isEmpty()) return;
    const Target t = active();
    p->setFont(font_);
    p->setPen(ForeColor());
    // drawText places text by its baseline, so the ascent moves y from the line's top down to it.
    p->drawText(QPointF(toX(x, t), toY(y, t) + metrics().ascent()), text);
}

// pWidth and pHeight are in/out: a zero asks for the value to be computed and written back. With
// bLimitWidth, the text is cut to the characters that fit pWidth, or the page width when pWidth is
// 0. A kept sum of 1500 twips then sets pWidth to 1530. A zero pHeight becomes 1.1 line heights.
// The text is inset 30 twips right and 10 down.
void clsStringPrint::PrintStringToRech(bool bLine, double pX, double pY, const QString& pStr, qint16& pWidth,
                                       qint16& pHeight, bool bLimitWidth) {
    const Target t = active();
    if (!t.device) return;
    QString text = pStr;
    if (bLimitWidth) {
        const double limit = pWidth != 0 ? pWidth : Width();
        double sum = 0;
        qsizetype kept = 0;
        forEachCharacter(pStr, [&](QStringView ch, qsizetype end) {
            const double w = twips::fromDevice(advance(ch), t.dpiX);
            if (sum + w > limit) return false;
            sum += w;
            kept = end;
            return true;
        });
        text = pStr.left(kept);
        if (pWidth == 0) pWidth = qint16(std::min(32767.0, std::round(sum) + 30));
    }
    if (pHeight == 0) pHeight = qint16(std::lround(1.1 * TextHeight(QStringLiteral("张"))));
    textAt(pX + 30, pY + 10, text);
    if (bLine) {
        DrawLine(pX, pY, pX + pWidth, pY);
        DrawLine(pX, pY + pHeight, pX + pWidth, pY + pHeight);
        DrawLine(pX, pY, pX, pY + pHeight);
        DrawLine(pX + pWidth, pY, pX + pWidth, pY + pHeight);
    }
}

void clsStringPrint::PaintPicture(const QImage& picture, double x1, double y1, double width1, double height1) {
    // Zero sizes mean the picture's own size, and the source is the whole picture.
    PaintPictureParam(picture, x1, y1, width1, height1, 0, 0, 0, 0, 0xCC0020);
}

void clsStringPrint::PaintPictureParam(const QImage& picture, double x1, double y1, double width1, double height1,
                                       double x2, double y2, double width2, double height2, quint32 opcode) {
    QPainter* p = painter();
    if (!p) return;
    if (picture.isNull()) {
        common::showMessage(QStringLiteral("Invalid picture"));
        return;
    }
    const Target t = active();
    // The picture's own size in twips, through its own resolution (96 DPI when it has none).
    const double picDpiX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() * 0.0254 : 96.0;
    const double picDpiY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() * 0.0254 : 96.0;
    const double ownW = twips::fromDevice(picture.width(), picDpiX), ownH = twips::fromDevice(picture.height(), picDpiY);
    // Sizes below 1 twip take the picture's own: 192 pixels at 96 DPI are 2880 twips, or 1200
    // units on a 600 DPI printer.
    const QRectF target(toX(x1, t), toY(y1, t), toX(width1 >= 1 ? width1 : ownW, t), toY(height1 >= 1 ? height1 : ownH, t));
    // The source rectangle is given in twips and goes back to picture pixels through the picture's
    // own DPI.
    const QRectF source(twips::toDevice(x2, picDpiX), twips::toDevice(y2, picDpiY),
                        twips::toDevice(width2 >= 1 ? width2 : ownW, picDpiX),
                        twips::toDevice(height2 >= 1 ? height2 : ownH, picDpiY));
    // The screen painter stays open between calls, so the composition mode must not outlast this
    // copy.
    p->save();
    p->setCompositionMode(compositionOf(opcode));
    p->drawImage(target, picture, source);
    p->restore();
}

qint16 clsStringPrint::PageSize() const {
    if (!printer_) return 0;
    return qint16(printer_->pageLayout().pageSize().windowsId());
}

void clsStringPrint::setPageSize(qint16 code) {
    if (!printer_) return;
    // QPageSize::id maps the Windows paper code back to a page size. A failed set still falls
    // through, resizing the screen page to the layout the printer keeps.
    const QPageSize size(QPageSize::id(int(code)));
    if (!size.isValid() || !printer_->setPageSize(size))
        common::showMessage(QStringLiteral("Printer pagesize Set Error.打印机设置错误。"));
    if (!device_) return;
    const QRectF page = printer_->pageLayout().fullRectPoints();
    // The screen page takes the paper's size in widget pixels, and the font measures are looked up
    // again.
    device_->resize(twips::toPixels(page.width() * pointsToTwips, device_),
                    twips::toPixels(page.height() * pointsToTwips, device_));
    current_ = nullptr;
}

qint16 clsStringPrint::Orientation() const {
    if (!printer_) return 0;
    return printer_->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

void clsStringPrint::setOrientation(qint16 orientation) {
    if (!printer_ || (orientation != 1 && orientation != 2)) return;
    if (!printer_->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait)) return;
    // Re-applying the page size makes the screen page follow the swapped width and height.
    setPageSize(PageSize());
}

void clsStringPrint::DrawCircle(double x, double y, double Radius, const QColor& Color, double StartPos, double EndPos,
                                double Aspect) {
    QPainter* p = painter();
    if (!p) return;
    const Target t = active();
    // A zero or negative Aspect counts as 1. With Aspect 0.5 and a radius of 1000 the box is 2000
    // by 1000 twips; with Aspect 2 it is 1000 by 2000.
    const double aspect = Aspect > 0 ? Aspect : 1;
    const double rx = aspect < 1 ? Radius : Radius / aspect, ry = aspect < 1 ? Radius * aspect : Radius;
    const QRectF box(toX(x - rx, t), toY(y - ry, t), toX(2 * rx, t), toY(2 * ry, t));
    p->setPen(pen(Color.isValid() ? Color : ForeColor()));
    p->setBrush(Qt::NoBrush);
    if (StartPos == 0 && EndPos == 0) {
        p->drawEllipse(box);
        return;
    }
    // Angles count anticlockwise from three o'clock, in sixteenths of a degree.
    const double start = std::fabs(StartPos), end = std::fabs(EndPos);
    double span = end - start;
    // An end at or before the start wraps once around: start 3 and end 1 give a span of 2π − 2,
    // about 4.28 radians. π/2 becomes 1440 sixteenths.
    if (span <= 0) span += 2 * std::numbers::pi;
    const auto sixteenths = [](double radians) { return int(std::lround(radians * 180 / std::numbers::pi * 16)); };
    p->drawArc(box, sixteenths(start), sixteenths(span));
}

// Draws top and left in one colour, bottom and right in the other, then restores the fore colour;
// mouse-down swaps the white and the grey.
void clsStringPrint::edges(double x1, double y1, double x2, double y2, const QColor& topLeft,
                           const QColor& bottomRight) {
    const QColor kept = ForeColor();
    setForeColor(topLeft);
    DrawLine(x1, y1, x1, y2);
    DrawLine(x1, y1, x2, y1);
    setForeColor(bottomRight);
    DrawLine(x1, y2, x2, y2);
    DrawLine(x2, y1, x2, y2);
    setForeColor(kept);
}

void clsStringPrint::DrawFlagButtonMouseUp(double x1, double y1, double x2, double y2) {
    edges(x1, y1, x2, y2, Qt::white, QColor(188, 188, 188));
}

void clsStringPrint::DrawFlagButtonMouseDown(double x1, double y1, double x2, double y2) {
    edges(x1, y1, x2, y2, QColor(188, 188, 188), Qt::white);
}

// The origin is converted with the active target's DPI, so call this after choosing the target;
// painter() applies it at the next drawing.
void clsStringPrint::setPlacement(QPointF originTwips, double scale) {
    const Target t = active();
    placement_ = QTransform();
    if (!t.device) return;
    placement_.scale(scale, scale);
    // Translating after scaling moves in unscaled units: a point p lands at scale × (p + origin).
    // So an origin of 1440 twips on a 96 DPI screen with scale 2 maps 0 to 192 pixels.
    placement_.translate(toX(originTwips.x(), t), toY(originTwips.y(), t));
}
