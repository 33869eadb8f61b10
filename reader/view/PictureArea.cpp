/*
 * Keeps one ARGB image sized to the widget in device pixels, with a QPainter on it that is opened
 * only when needed. painter() calls ensureImage() and then opens the painter. paintEvent,
 * resizeEvent, image() and clearDrawing() each end that painter before the image is read or
 * replaced. A clear or a resize only marks the image stale, and ensureImage() reallocates or
 * refills it at the next drawing or repaint. Mouse and focus events are passed on as signals.
 */
#include "reader/view/PictureArea.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <cmath>

PictureArea::PictureArea(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole exposed rectangle itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

PictureArea::~PictureArea() { endPainting(); }

void PictureArea::setBackground(const QColor& color) {
    background_ = color;
    clearDrawing();
}

void PictureArea::endPainting() {
    if (painter_) painter_->end();
    painter_.reset();
}

void PictureArea::ensureImage() {
    const qreal ratio = devicePixelRatioF();
    // The image is at least 1×1, even for a zero-size widget. A width of 101 at ratio 1.5 gives
    // ceil(151.5) = 152 pixels.
    const QSize pixels(std::max(1, int(std::ceil(width() * ratio))), std::max(1, int(std::ceil(height() * ratio))));
    if (image_.size() != pixels || image_.devicePixelRatio() != ratio) {
        // The open painter still points at the old image, which is about to be replaced.
        endPainting();
        QImage grown(pixels, QImage::Format_ARGB32_Premultiplied);
        grown.setDevicePixelRatio(ratio);
        // Fonts are sized through the image's resolution: make it the widget's logical DPI.
        grown.setDotsPerMeterX(int(std::lround(logicalDpiX() / 0.0254)));
        grown.setDotsPerMeterY(int(std::lround(logicalDpiY() / 0.0254)));
        grown.fill(background_);
        // Old drawing survives a resize at the top-left, cropped or padded with background; after
        // a clear it is dropped.
        if (!cleared_ && !image_.isNull()) {
            QPainter copy(&grown);
            copy.drawImage(QPointF(0, 0), image_);
        }
        image_ = std::move(grown);
    } else if (cleared_) {
        endPainting();
        image_.fill(background_);
    }
    cleared_ = false;
}

void PictureArea::clearDrawing() {
    endPainting();
    cleared_ = true;
    update();
}

QPainter& PictureArea::painter() {
    if (!painter_) {
        ensureImage();
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing);
        painter_->setRenderHint(QPainter::TextAntialiasing);
        update();  // a repaint ends the painter, so one request covers all drawing until then
    }
    return *painter_;
}

const QImage& PictureArea::image() {
    ensureImage();
    endPainting();
    return image_;
}

void PictureArea::paintEvent(QPaintEvent* event) {
    ensureImage();
    endPainting();
    QPainter p(this);
    p.fillRect(event->rect(), background_);
    p.drawImage(QPointF(0, 0), image_);
}

void PictureArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    endPainting();  // the next drawing sizes the image first
    update();
}

void PictureArea::mousePressEvent(QMouseEvent* event) { emit pressed(event); }
void PictureArea::mouseReleaseEvent(QMouseEvent* event) { emit released(event); }
void PictureArea::mouseMoveEvent(QMouseEvent* event) { emit moved(event); }
void PictureArea::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    emit focused();
}
void PictureArea::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    emit unfocused();
}
