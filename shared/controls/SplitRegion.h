#pragma once
// A splitter placed in a container beside two other controls: it lays those two out, by name
// and by percentage, on either side of a bar that the user drags. The region's own area is the
// bar's background; the two controls lie on top of it.
#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QRubberBand>
class QSettings;

class SplitRegion : public QWidget {
    Q_OBJECT
public:
    explicit SplitRegion(QWidget* container);

    // Sizes are in twips (1440 per inch), converted with the container's logical DPI.
    QString FirstControl() const { return firstControl_; }
    void setFirstControl(const QString& name);
    QString SecondControl() const { return secondControl_; }
    void setSecondControl(const QString& name);
    double FirstControlMinSize() const { return firstMin_; }
    void setFirstControlMinSize(double twips);
    double SecondControlMinSize() const { return secondMin_; }
    void setSecondControlMinSize(double twips);
    double SplitPercent() const { return percent_; }
    void setSplitPercent(double percent);
    bool SplitterBarVertical() const { return vertical_; }
    void setSplitterBarVertical(bool vertical);
    double SplitterBarThickness() const { return thickness_; }
    void setSplitterBarThickness(double twips);
    QColor SplitterBarColor() const;
    void setSplitterBarColor(const QColor& color);
    bool AllowControlHiding() const { return allowHiding_; }
    void setAllowControlHiding(bool allow);
    bool KeepSplitPercentOnResize() const { return keepPercent_; }
    void setKeepSplitPercentOnResize(bool keep) { keepPercent_ = keep; }
    bool RightToLeft() const { return rightToLeft_; }
    void setRightToLeft(bool rightToLeft);

    void Refresh();

    // The properties under their own names, in the group `key` of the owner's settings.
    void saveSettings(QSettings& settings, const QString& key) const;
    void loadSettings(QSettings& settings, const QString& key);

    // Set by an outer region while it moves this one, so that the move is not taken for a resize.
    bool mbLock = false;

signals:
    void SplitPercentChanging(double newPercent);  // before every change of the percentage
    void RepositionSplit();
    void Resize();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double pixels(double twips) const;
    double extent() const;
    double clamp(double percent);
    void layOut();
    void place(QWidget* control, int along, int size);
    QWidget* sibling(const QString& name) const;
    QRect barRect(double percent, int thickness) const;
    double pointerPercent(QPointF position) const;

    QString firstControl_, secondControl_;
    double firstMin_ = 400, secondMin_ = 400, thickness_ = 100;
    double percent_ = 50;
    bool vertical_ = false, allowHiding_ = false, keepPercent_ = false, rightToLeft_ = false;
    QColor color_;  // invalid: the container's background

    bool painted_ = false, resizing_ = false, layingOut_ = false, dragging_ = false;
    double ghostPercent_ = 0;
    QPointer<QRubberBand> ghost_;
};
