/*
 * Lays out two sibling widgets of its container, found by object name, on either side of a bar
 * painted by this widget, which lies beneath them across their whole area. The split is a
 * percentage of the width for a vertical bar and of the height otherwise; minimum sizes and bar
 * thickness are in twips, turned into pixels with the container's logical DPI. Setters store a
 * value and call Refresh, which clamps the percentage and runs layOut, as resizes, showing and
 * loaded settings also do. A drag moves a rubber band over the container and commits on release
 * through setSplitPercent.
 */
#include "shared/controls/SplitRegion.h"

#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QRubberBand>
#include <QSettings>
#include <algorithm>
#include <cmath>

namespace {
Q_LOGGING_CATEGORY(lcSplitRegion, "shared.splitregion")
constexpr double kTwipsPerInch = 1440.0;
constexpr int kGap = 5;  // between the bar and the second control
}  // namespace

SplitRegion::SplitRegion(QWidget* container) : QWidget(container) {
    rightToLeft_ = container && container->layoutDirection() == Qt::RightToLeft;
    // Hover moves then arrive without a pressed button, so the cursor can change over the bar.
    setMouseTracking(true);
    lower();  // the two controls lie on top
}

void SplitRegion::setFirstControl(const QString& name) {
    firstControl_ = name;
    Refresh();
}

void SplitRegion::setSecondControl(const QString& name) {
    secondControl_ = name;
    Refresh();
}

void SplitRegion::setFirstControlMinSize(double twips) {
    firstMin_ = std::max(0.0, twips);
    Refresh();
}

void SplitRegion::setSecondControlMinSize(double twips) {
    secondMin_ = std::max(0.0, twips);
    Refresh();
}

void SplitRegion::setSplitterBarVertical(bool vertical) {
    vertical_ = vertical;
    Refresh();
}

void SplitRegion::setSplitterBarThickness(double twips) {
    thickness_ = std::max(0.0, twips);
    Refresh();
}

QColor SplitRegion::SplitterBarColor() const {
    // An invalid colour follows the container's background, so the bar does not stand out; without
    // a container, the invalid colour is returned as is.
    if (color_.isValid() || !parentWidget()) return color_;
    return parentWidget()->palette().color(parentWidget()->backgroundRole());
}

void SplitRegion::setSplitterBarColor(const QColor& color) {
    color_ = color;
    update();
}

void SplitRegion::setAllowControlHiding(bool allow) {
    allowHiding_ = allow;
    Refresh();
}

void SplitRegion::setRightToLeft(bool rightToLeft) {
    rightToLeft_ = rightToLeft;
    Refresh();
}

double SplitRegion::pixels(double twips) const {
    const QWidget* scale = parentWidget() ? parentWidget() : this;
    // A vertical bar splits along x, so the horizontal DPI is used; otherwise the vertical one.
    return twips * (vertical_ ? scale->logicalDpiX() : scale->logicalDpiY()) / kTwipsPerInch;
}

double SplitRegion::extent() const { return vertical_ ? width() : height(); }

double SplitRegion::clamp(double percent) {
    const double first = pixels(firstMin_), second = pixels(secondMin_), bar = pixels(thickness_);
    const double needed = first + second + bar;
    // When the region is too small for both minimums and the bar, it grows. resizing_ is set so
    // that a resizeEvent this causes returns at once, and the previous value is restored because
    // clamp also runs inside resizeEvent.
    if (extent() < needed) {
        const bool wasResizing = resizing_;
        resizing_ = true;
        const int grown = int(std::ceil(needed));
        resize(vertical_ ? grown : width(), vertical_ ? height() : grown);
        resizing_ = wasResizing;
    }
    // Extent 400, bar 10, minimums 60 and 90: the span is 390 and the allowed range is 15.4 to
    // 76.9 percent. With hiding allowed, 10 becomes 0 and 80 becomes 100.
    const double span = extent() - bar;
    const double minimum = span > 0 ? first / span * 100 : 0;
    const double maximum = span > 0 ? (1 - second / span) * 100 : 100;
    if (percent < minimum) percent = allowHiding_ ? 0 : minimum;
    if (percent > maximum) percent = allowHiding_ ? 100 : maximum;
    return percent;
}

void SplitRegion::setSplitPercent(double percent) {
    emit SplitPercentChanging(percent);
    // SplitPercentChanging is emitted for every request; a request equal to the stored percentage
    // stops before clamping, layout and RepositionSplit.
    if (percent == percent_) return;
    percent_ = clamp(percent);
    layOut();
    emit RepositionSplit();
}

void SplitRegion::Refresh() {
    percent_ = clamp(percent_);
    layOut();
}

QWidget* SplitRegion::sibling(const QString& name) const {
    if (name.isEmpty() || !parentWidget()) return nullptr;
    for (QObject* child : parentWidget()->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Names match without regard to case; the first such child in the container's order wins,
        // never the region itself.
        if (widget && widget != this && widget->objectName().compare(name, Qt::CaseInsensitive) == 0) return widget;
    }
    return nullptr;
}

void SplitRegion::place(QWidget* control, int along, int size) {
    if (!control) return;
    // A zero or negative size hides the control; this is how a side collapses when hiding is
    // allowed.
    if (size <= 0) {
        control->hide();
        return;
    }
    const QRect area = geometry();
    // Width 400, along 0 and size 195 give 205, so the first control moves to the right edge.
    if (vertical_ && rightToLeft_) along = area.width() - along - size;  // mirrored
    const QRect target = vertical_ ? QRect(area.left() + along, area.top(), size, area.height())
                                   : QRect(area.left(), area.top() + along, area.width(), size);
    auto* region = qobject_cast<SplitRegion*>(control);
    // mbLock makes the nested region's resizeEvent return early, and its Refresh afterwards lays
    // it out once with the new size.
    if (region) region->mbLock = true;
    control->setGeometry(target);
    if (region) region->mbLock = false;
    control->show();
    control->update();
    if (region) region->Refresh();
}

void SplitRegion::layOut() {
    // A region the owner hid keeps both controls hidden until it is shown again.
    const bool hiddenByOwner = testAttribute(Qt::WA_WState_ExplicitShowHide) && isHidden();
    if (layingOut_ || !parentWidget() || hiddenByOwner) return;
    QWidget* first = sibling(firstControl_);
    QWidget* second = sibling(secondControl_);
    if (!first && !second) return;
    layingOut_ = true;
    const double size = extent(), bar = pixels(thickness_), at = size * percent_ / 100;
    // Extent 400 at 50 percent with a 10-pixel bar: the first control is 195 wide, and the second
    // starts at 210 and is 190 wide, ending at 400.
    const int firstSize = int(std::lround(at - bar / 2));
    place(first, 0, firstSize);
    place(second, firstSize + int(std::lround(bar)) + kGap,
          int(std::lround(size * (1 - percent_ / 100) - bar / 2 - kGap)));
    layingOut_ = false;
    update();
}

QRect SplitRegion::barRect(double percent, int thickness) const {
    int along = int(std::lround(extent() * percent / 100 - thickness / 2.0));
    if (vertical_) {
        if (rightToLeft_) along = width() - along - thickness;
        return QRect(along, 0, thickness, height());
    }
    return QRect(0, along, width(), thickness);
}

double SplitRegion::pointerPercent(QPointF position) const {
    if (!vertical_) return height() > 0 ? position.y() / height() * 100 : 0;
    if (width() <= 0) return 0;
    const double fraction = position.x() / width();
    return (rightToLeft_ ? 1 - fraction : fraction) * 100;
}

void SplitRegion::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), SplitterBarColor());
    // Until the first paint, resizes keep the percentage rather than the bar's pixel position.
    painted_ = true;
}

void SplitRegion::resizeEvent(QResizeEvent* event) {
    if (mbLock || resizing_) return;
    resizing_ = true;
    const double oldSize = vertical_ ? event->oldSize().width() : event->oldSize().height();
    if (painted_ && !keepPercent_ && oldSize > 0 && extent() > 0)
        percent_ = std::min(100.0, oldSize * percent_ / 100 / extent() * 100);  // the bar stays where it was
    percent_ = clamp(percent_);
    emit Resize();
    layOut();
    resizing_ = false;
}

void SplitRegion::mousePressEvent(QMouseEvent* event) {
    // The hit strip is the bar's thickness (at least 1) plus the gap, widened by 2 pixels on each
    // side.
    const int bar = std::max(1, int(std::lround(pixels(thickness_))));
    if (event->button() != Qt::LeftButton ||
        !barRect(percent_, bar + kGap).adjusted(-2, -2, 2, 2).contains(event->position().toPoint()))
        return QWidget::mousePressEvent(event);
    dragging_ = true;
    ghostPercent_ = clamp(pointerPercent(event->position()));
    // The rubber band is created once as a child of the container so it can be drawn above both
    // controls; pos() maps region coordinates into the container's.
    if (!ghost_) ghost_ = new QRubberBand(QRubberBand::Line, parentWidget());
    ghost_->setGeometry(barRect(ghostPercent_, bar).translated(pos()));
    ghost_->raise();
    ghost_->show();
}

void SplitRegion::mouseMoveEvent(QMouseEvent* event) {
    const int bar = std::max(1, int(std::lround(pixels(thickness_))));
    if (!dragging_) {
        const bool over = barRect(percent_, bar + kGap).contains(event->position().toPoint());
        if (over)
            setCursor(vertical_ ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        else
            unsetCursor();
        return;
    }
    const double percent = clamp(pointerPercent(event->position()));
    // Moves of 0.1 percent or less leave the rubber band where it is.
    if (std::abs(percent - ghostPercent_) <= 0.1) return;
    ghostPercent_ = percent;
    if (ghost_) ghost_->setGeometry(barRect(percent, bar).translated(pos()));
}

void SplitRegion::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    if (ghost_) ghost_->hide();
    setSplitPercent(ghostPercent_);
}

void SplitRegion::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // layOut skips a region its owner hid, so showing it must lay out again.
    Refresh();
}

void SplitRegion::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hide by the window system leaves the controls alone; a hide from code hides both.
    if (event->spontaneous()) return;
    for (QWidget* control : {sibling(firstControl_), sibling(secondControl_)})
        if (control) control->hide();
}

void SplitRegion::saveSettings(QSettings& settings, const QString& key) const {
    settings.beginGroup(key);
    settings.setValue(QStringLiteral("FirstControl"), firstControl_);
    settings.setValue(QStringLiteral("SecondControl"), secondControl_);
    settings.setValue(QStringLiteral("FirstControlMinSize"), firstMin_);
    settings.setValue(QStringLiteral("SecondControlMinSize"), secondMin_);
    settings.setValue(QStringLiteral("SplitPercent"), percent_);
    settings.setValue(QStringLiteral("SplitterBarVertical"), vertical_);
    settings.setValue(QStringLiteral("SplitterBarThickness"), thickness_);
    settings.setValue(QStringLiteral("SplitterBarColor"), color_.isValid() ? color_.name() : QString());
    settings.setValue(QStringLiteral("AllowControlHiding"), allowHiding_);
    settings.setValue(QStringLiteral("KeepSplitPercentOnResize"), keepPercent_);
    settings.setValue(QStringLiteral("RightToLeft"), rightToLeft_);
    settings.endGroup();
}

void SplitRegion::loadSettings(QSettings& settings, const QString& key) {
    settings.beginGroup(key);
    // A value that is missing or not a number keeps the property as it is.
    const auto number = [&](const char* name, double& target, double lowest) {
        const QVariant stored = settings.value(QLatin1String(name));
        if (!stored.isValid()) return;
        bool ok = false;
        const double value = stored.toDouble(&ok);
        if (ok && std::isfinite(value) && value >= lowest)
            target = value;
        else
            qCWarning(lcSplitRegion) << "stored" << name << "of" << key << "is not usable:" << stored << "- kept" << target;
    };
    // A missing entry keeps the current value; anything stored is read with toBool.
    const auto flag = [&](const char* name, bool& target) { target = settings.value(QLatin1String(name), target).toBool(); };
    firstControl_ = settings.value(QStringLiteral("FirstControl"), firstControl_).toString();
    secondControl_ = settings.value(QStringLiteral("SecondControl"), secondControl_).toString();
    number("FirstControlMinSize", firstMin_, 0);
    number("SecondControlMinSize", secondMin_, 0);
    number("SplitPercent", percent_, 0);
    // number checks only the lower bound, so the upper one is applied here.
    percent_ = std::min(percent_, 100.0);
    flag("SplitterBarVertical", vertical_);
    number("SplitterBarThickness", thickness_, 0);
    // Unlike the other keys, a missing colour entry resets the colour rather than keeping it.
    const QColor color = QColor::fromString(settings.value(QStringLiteral("SplitterBarColor")).toString());
    color_ = color;  // an empty or unreadable colour means the container's background
    flag("AllowControlHiding", allowHiding_);
    flag("KeepSplitPercentOnResize", keepPercent_);
    flag("RightToLeft", rightToLeft_);
    settings.endGroup();
    // One Refresh after all values are read clamps and lays out with the complete set.
    Refresh();
}
