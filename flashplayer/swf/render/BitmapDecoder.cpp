/*
 * Turns a DefineBitmap into a premultiplied QImage. Lossless bitmaps are wrapped around the
 * movie's own pixels. Other bitmaps go through Qt's image reader after a size check on the header
 * alone. A separate alpha plane of matching size is then merged in before the image is
 * premultiplied.
 */
#include "BitmapDecoder.h"

#include <QBuffer>
#include <QImageReader>

namespace swf {

QImage BitmapDecoder::decode(const DefineBitmap& b, QString* error) {
    if (b.format == DefineBitmap::Format::Lossless) {
        // A pixel count that differs from width × height, or a side of zero or less, gives a null
        // image and a message.
        if (b.argb.size() != size_t(qint64(b.width) * b.height) || b.width <= 0 || b.height <= 0) {
            *error = QStringLiteral("bitmap %1 has no pixels").arg(b.id);
            return {};
        }
        // The movie's pixels, not a copy of them: the image is valid while the movie is.
        return QImage(reinterpret_cast<const uchar*>(b.argb.data()), b.width, b.height, qsizetype(b.width) * 4,
                      QImage::Format_ARGB32_Premultiplied);
    }
    QBuffer buffer;
    buffer.setData(b.jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Only the header has been read at this point, so oversized images are rejected before
    // decoding. For example, 4096 × 4096 × 4 is exactly 64 MiB and passes, while one more row
    // fails.
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide ||
        qint64(size.width()) * size.height() * 4 > kMaxBytes) {
        *error = QStringLiteral("bitmap %1 is unreadable or larger than allowed").arg(b.id);
        return {};
    }
    QImage img = reader.read();
    if (img.isNull()) {
        *error = QStringLiteral("bitmap %1: %2").arg(b.id).arg(reader.errorString());
        return {};
    }
    // Converts to straight ARGB so that alpha can be replaced without altering the colours, before
    // premultiplying at the end.
    img = img.convertToFormat(QImage::Format_ARGB32);
    // The alpha plane is applied only when it has exactly one byte per pixel. Otherwise the
    // decoded alpha is kept.
    if (b.hasAlpha && b.alpha.size() == qsizetype(img.width()) * img.height()) {
        const auto* a = reinterpret_cast<const uint8_t*>(b.alpha.constData());
        for (int y = 0; y < img.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), a[y * img.width() + x]);
        }
    }
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace swf
