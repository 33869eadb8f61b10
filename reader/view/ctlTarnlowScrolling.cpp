// The page on its desk: where it stands, the scroll bars and the wheel that move it.
#include "reader/view/ctlTarnlow.h"

#include "reader/view/PictureArea.h"
#include "reader/view/Twips.h"
#include "reader/view/ctlSentence.h"
#include "reader/view/myWordControl.h"
#include "shared/controls/ctlMouseWheel.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

namespace {

// Places the page widget on a desk, with an optional tree panel in edit mode, and moves the page
// with two scroll bars, the wheel and keys. layoutView sizes the panels and then calls
// refshScollb, which sets the bar ranges and derives pageTop_ and pageLeft_ from the bar values;
// movePage applies that position and re-places the card. scrollBy, scrollByRow and
// scrollRowIntoView change only the vertical bar's value and report whether it moved.
// editPanelWidth is the tree panel's width in edit mode.
constexpr double editPanelWidth = 2800;

}  // namespace

void ctlTarnlow::layoutView() {
    // In edit mode the desk starts to the right of the tree panel, 100 units past it.
    const double deskLeft = editMode_ ? editPanelWidth + 100 : 100;
    NovelTree_->setVisible(editMode_);
    const double deskHeight = tw(height()) - 10 - tw(lrsco_->sizeHint().height());
    const double deskWidth = tw(width()) - tw(tbsco_->sizeHint().width()) - 10 - deskLeft;
    // Sizes are clamped at zero so that a very small window never gives a negative geometry.
    NovelTree_->setGeometry(px(10), px(10), px(editPanelWidth), std::max(0, px(deskHeight)));
    picDesk_->setGeometry(px(deskLeft), px(10), std::max(0, px(deskWidth)), std::max(0, px(deskHeight)));
    tbsco_->setGeometry(px(deskLeft + deskWidth - 10), px(10), tbsco_->sizeHint().width(), std::max(0, px(deskHeight)));
    lrsco_->setGeometry(0, px(10 + deskHeight), std::max(0, px(deskLeft + deskWidth) + tbsco_->sizeHint().width()),
                        lrsco_->sizeHint().height());
    refshScollb();
}

void ctlTarnlow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutView();
}

void ctlTarnlow::refshScollb() {
    const double deskWidth = tw(picDesk_->width()), deskHeight = tw(picDesk_->height());
    if (pageHeight_ > deskHeight) {
        // The range covers the page's overflow plus 1500, with a step of a tenth of that and a
        // page step of half. For a page 20000 tall on an 8000-unit desk, the maximum is 13500, the
        // step 1350 and the page step 6750.
        const int max = int(std::lround(std::fabs(pageHeight_ - deskHeight) + 1500));
        tbsco_->setRange(1, max);
        tbsco_->setSingleStep(max / 10);
        tbsco_->setPageStep(int(std::lround(max / 2.0)));
        tbsco_->setEnabled(true);
        // The page's top is 100 units below the desk's top edge when the bar is at 0, and moves up
        // as the bar's value grows.
        pageTop_ = 100 - tbsco_->value();
    } else {
        pageTop_ = 100;
        tbsco_->setEnabled(false);
    }
    bool horizontal = false;
    // Style 0 keeps the page 200 units from the left, style 1 keeps it 200 units from the right,
    // and style 2 centres it. Any other value leaves pageLeft_ and the horizontal bar untouched.
    switch (pageStyle_) {
    case 0:
        if (pageWidth_ <= deskWidth) pageLeft_ = 200;
        else horizontal = true;
        break;
    case 1:
        if (deskWidth >= pageWidth_ + 200) pageLeft_ = deskWidth - pageWidth_ - 200;
        else horizontal = true;
        break;
    case 2:
        if (pageWidth_ > deskWidth) {
            pageLeft_ = 200;
            horizontal = true;
        } else {
            const double centred = std::fabs(deskWidth - pageWidth_) / 2;
            pageLeft_ = centred > 0 ? centred : 200;
        }
        break;
    default:
        movePage();
        return;
    }
    if (horizontal) {
        // The range is the width difference plus 300. A page 12000 wide on a 10000-unit desk gives
        // a maximum of 2300.
        const int max = int(std::lround(std::fabs(deskWidth - pageWidth_) + 300));
        lrsco_->setRange(1, max);
        lrsco_->setSingleStep(max / 10);
        lrsco_->setPageStep(max / 2);
        lrsco_->setEnabled(true);
        if (pageStyle_ != 2) pageLeft_ = 200 - lrsco_->value();
    } else {
        lrsco_->setEnabled(false);
    }
    movePage();
}

void ctlTarnlow::movePage() {
    picView_->setGeometry(px(pageLeft_), px(pageTop_), px(pageWidth_), px(pageHeight_));
    // An open card is re-placed so that it stays on its word as the page moves.
    if (myWord_->isVisible()) placeCard();
}

void ctlTarnlow::setPageHeight(double height) {
    pageHeight_ = height;
    movePage();
}

void ctlTarnlow::rightClick() {
    // The right click is passed on only when page_ is above zero.
    if (page_ > 0) emit WorkAreaMouseRightClick();
}

void ctlTarnlow::wheelNotch(int direction) {
    QScrollBar* bar = direction == ctlMouseWheel::CtrlForward || direction == ctlMouseWheel::CtrlBackward ? lrsco_ : tbsco_;
    // Forward notches lower the bar's value, moving toward the top or the left; with Ctrl, the
    // horizontal bar moves instead.
    const bool back = direction == ctlMouseWheel::Forward || direction == ctlMouseWheel::CtrlForward;
    const int target = bar->value() + (back ? -int(wheelStep) : int(wheelStep));
    if (target < bar->minimum() || target > bar->maximum()) return;  // a step past the end is not made
    bar->setValue(target);
}

void ctlTarnlow::wheelEvent(QWheelEvent* event) {
    // The wheel over the page when nothing of it has the focus yet scrolls the same way.
    const int notches = event->angleDelta().y() / 120;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    for (int i = 0; i < std::abs(notches); ++i)
        wheelNotch(notches > 0 ? (ctrl ? ctlMouseWheel::CtrlForward : ctlMouseWheel::Forward)
                               : (ctrl ? ctlMouseWheel::CtrlBackward : ctlMouseWheel::Backward));
    event->accept();
}

void ctlTarnlow::startWheel(QWidget* device) {
    // The wheel helper is stopped before it starts again, so it follows only the newly focused
    // widget.
    wheel_->ProEnd();
    wheel_->ProStart(device, picView_);
}

bool ctlTarnlow::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (widget) startWheel(widget);
        break;
    case QEvent::FocusOut: wheel_->ProEnd(); break;
    case QEvent::MouseButtonRelease:
        if (watched == picDesk_ && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) rightClick();
        break;
    default: break;
    }
    // The base result is returned, so the watched widgets still receive every event.
    return QWidget::eventFilter(watched, event);
}

bool ctlTarnlow::scrollBy(double twips) {
    // A disabled bar or a bar already at its limit returns false; the key handler then turns the
    // page instead.
    if (!tbsco_->isEnabledTo(this)) return false;
    const int target = std::clamp(tbsco_->value() + int(std::lround(twips)), tbsco_->minimum(), tbsco_->maximum());
    if (target == tbsco_->value()) return false;
    tbsco_->setValue(target);
    return true;
}

void ctlTarnlow::scrollByRow(bool down) {
    // The next row down (or up) comes to the desk's top edge, so that whole rows fill the desk.
    constexpr double margin = 100;
    const auto deskTop = [this](int i) { return pageTop_ + rowTops_[size_t(i)]; };
    int target = -1;
    // The scan stops at the first hidden row, because rows past the page's content are hidden.
    // Down takes the first row whose top lies below the margin, and up takes the last row above
    // it.
    for (int i = 0; i < rowCount() && !rows_[size_t(i)]->isHidden(); ++i) {
        if (down && deskTop(i) > margin + 1) {
            target = i;
            break;
        }
        if (!down && deskTop(i) < margin - 1) target = i;
    }
    // The chosen row's top lands on the margin. For a row top at 150, the page scrolls by 50. With
    // no such row, it scrolls by one row step.
    if (target >= 0) scrollBy(deskTop(target) - margin);
    else scrollBy((down ? 1 : -1) * rowSpacing * ctlSentence::rowHeight);
}

void ctlTarnlow::scrollRowIntoView(int i) {
    const double top = pageTop_ + rowTops_[size_t(i)], bottom = top + ctlSentence::rowHeight;
    const double desk = tw(picDesk_->height());
    // A row above or below the desk is brought in with 300 units to spare beyond the edge.
    if (top < 0) scrollBy(top - 300);
    else if (bottom > desk) scrollBy(bottom - desk + 300);
}
