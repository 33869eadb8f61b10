#pragma once
// A picture area with retained drawing: what is drawn goes into an image the widget keeps,
// and every repaint shows that image. The image follows the widget's size and device pixel
// ratio, so drawing stays sharp on high-DPI screens.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <memory>

class PictureArea : public QWidget {
    Q_OBJECT
public:
    explicit PictureArea(QWidget* parent = nullptr);
    ~PictureArea() override;

    void setBackground(const QColor& color);
    QColor background() const { return background_; }
    // Empties the drawing to the background colour.
    void clearDrawing();
    // A painter on the retained image, kept open across drawing calls; a repaint closes it.
    QPainter& painter();
    // The image as it stands (closes the painter).
    const QImage& image();
    // Logical DPI of the drawing, for twips.
    double dpiX() const { return logicalDpiX(); }
    double dpiY() const { return logicalDpiY(); }

signals:
    void pressed(QMouseEvent* event);
    void released(QMouseEvent* event);
    void moved(QMouseEvent* event);
    void focused();
    void unfocused();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void endPainting();
    // The image is sized and cleared only when it is drawn on or shown: a page that grows
    // many times while it is filled is allocated once.
    void ensureImage();

    QImage image_;
    std::unique_ptr<QPainter> painter_;
    QColor background_ = Qt::white;
    bool cleared_ = true;
};
