#include "shared/controls/StatusBarDisplay.h"

#include <QLabel>
#include <QStatusBar>

StatusBarDisplay::StatusBarDisplay(QStatusBar* bar, int panelCount, bool panelTooltips)
    : bar_(bar), panelTooltips_(panelTooltips) {
    for (int i = 0; i < panelCount; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("panel%1").arg(i + 1));
        // The first panel takes the spare width, as a status bar's text panel does.
        bar->addPermanentWidget(label, i == 0 ? 1 : 0);
        panels_.append(label);
    }
}

QLabel* StatusBarDisplay::panel(int index) const {
    return index >= 1 && index <= panels_.size() ? panels_[index - 1].data() : nullptr;
}

void StatusBarDisplay::setPanelText(int index, const QString& text) {
    QLabel* label = panel(index);
    if (!label || !bar_) return;  // the window is gone: a message is best-effort
    label->setText(text);
    if (panelTooltips_) label->setToolTip(text);
    // A message must show while a long command keeps the event loop away, but a burst of them
    // (a page turn writes four) is worth one repaint, not one each.
    constexpr qint64 kRepaintIntervalMs = 50;
    if (sinceRepaint_.isValid() && sinceRepaint_.elapsed() < kRepaintIntervalMs) return;
    bar_->repaint();
    sinceRepaint_.start();
}
