/*
 * Builds the voice row: a label, a combo box listing the speaker's named engines, and a square
 * button drawn by hand that asks for the page to be spoken. The constructor fills the combo from
 * the shared clsSpeaker. Only after filling does it connect the combo, so filling never calls
 * Select. The button has no painting of its own: this widget filters its events. It paints it,
 * moves its frame between None, Raised and Sunken as the mouse hovers, presses and releases, and
 * emits SpeakFullPage on a left release inside it. An empty combo counts as unavailable, which
 * greys the icon and ignores clicks.
 */
#include "browser/myVoiceTools.h"

#include "shared/controls/clsSpeaker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// Twips of the button's design, in pixels of this screen.
int px(const QWidget* w, int twips) { return int(std::lround(twips * w->logicalDpiX() / 1440.0)); }

// Draws in a centred square of side s, so a non-square box keeps the icon's proportions.
void drawLoudspeaker(QPainter& p, const QRectF& box, const QColor& colour) {
    const double s = std::min(box.width(), box.height());
    const QPointF o = box.center() - QPointF(s / 2, s / 2);
    QPainterPath body;
    body.moveTo(o + QPointF(s * 0.18, s * 0.38));
    body.lineTo(o + QPointF(s * 0.34, s * 0.38));
    body.lineTo(o + QPointF(s * 0.54, s * 0.2));
    body.lineTo(o + QPointF(s * 0.54, s * 0.8));
    body.lineTo(o + QPointF(s * 0.34, s * 0.62));
    body.lineTo(o + QPointF(s * 0.18, s * 0.62));
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    // The pen grows with the icon but never drops below 1.5 px, so small buttons keep visible
    // waves.
    p.setPen(QPen(colour, std::max(1.5, s * 0.06), Qt::SolidLine, Qt::RoundCap));
    // Both arcs share the centre (0.56s, 0.5s). Qt measures angles in sixteenths of a degree, so
    // -45*16 with a span of 90*16 draws the right-facing quarter from -45° to +45°. At s = 22, the
    // radii are about 3.1 and 5.7 px.
    for (double r : {0.14, 0.26}) {
        const QRectF arc(o.x() + s * 0.56 - s * r, o.y() + s * 0.5 - s * r, 2 * s * r, 2 * s * r);
        p.drawArc(arc, -45 * 16, 90 * 16);
    }
}

}  // namespace

myVoiceTools::myVoiceTools(clsSpeaker& speaker, QWidget* parent)
    : QWidget(parent), speaker_(speaker), label_(new QLabel(QStringLiteral("语音"))), combo_(new QComboBox),
      button_(new QWidget) {
    setObjectName(QStringLiteral("myVoiceTools1"));
    combo_->setObjectName(QStringLiteral("Combo1"));
    button_->setObjectName(QStringLiteral("picVoice"));
    combo_->setToolTip(QStringLiteral("Voice Engieer - 语音引擎"));
    // Sizes are given in twips, at 1440 per inch. At 96 dpi, 1605 twips is 107 px and the button's
    // 420 twips is 28 px.
    combo_->setMinimumWidth(px(this, 1605));
    button_->setFixedSize(px(this, 420), px(this, 420));
    button_->setMouseTracking(true);
    button_->setCursor(Qt::PointingHandCursor);
    // Speech that is not ready says why where the learner would try it.
    button_->setToolTip(speaker_.VoiceOk() || speaker_.unavailableText().isEmpty() ? QStringLiteral("试听")
                                                                                   : speaker_.unavailableText());
    // The filter lets this widget paint and track the button without subclassing it.
    button_->installEventFilter(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(label_);
    layout->addWidget(combo_, 1);
    layout->addWidget(button_);

    // Engines are numbered from 1 to CountEngines(). An engine with an empty name gets no entry.
    for (int i = 1, n = speaker_.CountEngines(); i <= n; ++i) {
        const QString name = speaker_.Speaker(i);
        if (!name.isEmpty()) combo_->addItem(name);
    }
    // With no engines the combo is disabled, and unavailable() then turns the button off.
    combo_->setEnabled(combo_->count() > 0);
    if (combo_->count() > 0) combo_->setCurrentIndex(0);
    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int position) {
        // The combo's 0-based position goes to Select as a number one higher. The -1 that a
        // cleared combo reports is ignored.
        if (position >= 0) speaker_.Select(position + 1);
    });
}

int myVoiceTools::VoiceEnginesCount() const { return combo_->count(); }
QString myVoiceTools::VoiceEnginesName() const { return combo_->currentText(); }

void myVoiceTools::setVoiceEnginesName(const QString& name) {
    const int at = combo_->findText(name);
    // An unknown name leaves the current choice unchanged.
    if (at >= 0) combo_->setCurrentIndex(at);
}

void myVoiceTools::setVoiceEngines(int position) {
    if (position >= 0 && position < combo_->count()) combo_->setCurrentIndex(position);
}

void myVoiceTools::LeaveThis() { setFrame(Frame::None); }

bool myVoiceTools::unavailable() const { return combo_->count() == 0; }

void myVoiceTools::setFrame(Frame frame) {
    // An unchanged frame skips the repaint.
    if (frame_ == frame) return;
    frame_ = frame;
    button_->update();
}

bool myVoiceTools::eventFilter(QObject* watched, QEvent* event) {
    if (watched != button_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        // Returning true stops the button's own paint handling after paintButton has drawn it.
        paintButton();
        return true;
    case QEvent::Leave:
        setFrame(Frame::None);
        break;
    case QEvent::MouseMove:
        // Hover raises the frame only when no mouse button is held, so a press keeps its sunken
        // look while the mouse moves.
        if (!unavailable() && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) setFrame(Frame::Raised);
        break;
    case QEvent::MouseButtonPress:
        if (unavailable()) break;
        // Only the left button sinks the frame; any other button clears it.
        setFrame(static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton ? Frame::Sunken : Frame::None);
        break;
    case QEvent::MouseButtonRelease: {
        if (unavailable()) break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a release over the button speaks: dragging off it cancels.
        if (mouse->button() == Qt::LeftButton && button_->rect().contains(mouse->position().toPoint())) {
            setFrame(Frame::Raised);
            emit SpeakFullPage();
        } else {
            setFrame(Frame::None);
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void myVoiceTools::paintButton() {
    QPainter p(button_);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = button_->rect();
    // The speaker is inset 3 px from each edge and drawn grey when no engine exists.
    drawLoudspeaker(p, r.adjusted(3, 3, -3, -3), unavailable() ? QColor(150, 150, 150) : QColor(40, 90, 170));
    if (unavailable()) {
        // Not available: a red circle struck through.
        p.setPen(QPen(QColor(255, 0, 0), 2));
        p.setBrush(Qt::NoBrush);
        const double radius = r.width() / 2 - 2;
        p.drawEllipse(r.center(), radius, radius);
        p.drawLine(QPointF(r.width() * 0.15, r.height() * 0.15), QPointF(r.width() * 0.85, r.height() * 0.85));
        return;
    }
    // A plain button shows no frame.
    if (frame_ == Frame::None) return;
    const QColor light = Qt::white, dark(188, 188, 188);
    const bool raised = frame_ == Frame::Raised;
    // The lines sit one pixel inside the rect. For a 28 px button they run from 1 to 27. Light on
    // top-left and dark on bottom-right looks raised; the colours swap for sunken.
    const double a = 1, w = r.width() - 1, h = r.height() - 1;
    // Antialiasing is off so the one-pixel frame lines land on whole pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(raised ? light : dark);
    p.drawLine(QPointF(a, a), QPointF(a, h));
    p.drawLine(QPointF(a, a), QPointF(w, a));
    p.setPen(raised ? dark : light);
    p.drawLine(QPointF(a, h), QPointF(w, h));
    p.drawLine(QPointF(w, a), QPointF(w, h));
}
