/*
 * Draws the library's pictures from SVG files in the Qt resource system at run time. bitmap()
 * takes a fixed size from its number and renders onto an opaque white RGB888 image, while icon()
 * renders onto transparent images at six square sizes and gathers them in one QIcon. render()
 * returns a null image when the SVG cannot be loaded, and bitmap() turns that null into its error
 * text.
 */
#include "resources/Resources.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace Tamsin {

namespace {

constexpr int kFirstIcon = 1;
constexpr int kLastIcon = 16;

// An empty QSize for any other number makes bitmap() fail without looking for a file.
QSize bitmapSize(int number) {
    switch (number) {
    case 1000: return {1200, 40};
    case 1001:
    case 1002: return {800, 150};
    default: return {};
    }
}

QImage render(const QString& svgPath, QSize size, QImage::Format format, const QColor& background) {
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid()) return {};
    QImage image(size, format);
    image.fill(background);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

}  // namespace

QImage bitmap(int iNumber, QString* error) {
    const QSize size = bitmapSize(iNumber);
    QImage image;
    if (size.isValid())
        image = render(QStringLiteral(":/tamsin/bitmap/%1.svg").arg(iNumber), size, QImage::Format_RGB888, Qt::white);
    if (image.isNull() && error)
        *error = QStringLiteral("The library has no bitmap resource %1.").arg(iNumber);
    return image;
}

QIcon icon(int iNumber) {
    if (iNumber < kFirstIcon || iNumber > kLastIcon) return {};
    const QString path = QStringLiteral(":/tamsin/icon/%1.svg").arg(iNumber);
    QIcon result;
    // Sharp at the sizes tool bars and menus use, without relying on the SVG icon plugin.
    for (int side : {16, 22, 24, 32, 48, 64})
        result.addPixmap(QPixmap::fromImage(
            render(path, {side, side}, QImage::Format_ARGB32_Premultiplied, Qt::transparent)));
    return result;
}

}  // namespace Tamsin
