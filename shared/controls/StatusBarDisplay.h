#pragma once
// A status bar with numbered text panels as a target of the status pool.
#include "shared/StateDisplay.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>

#include <QLabel>
#include <QStatusBar>

class StatusBarDisplay : public StateDisplay {
public:
    // Adds panelCount labels to the bar; with panelTooltips false a message sets only the
    // panel text (the browser's pool).
    StatusBarDisplay(QStatusBar* bar, int panelCount, bool panelTooltips = true);

    Kind kind() const override { return Kind::StatusBar; }
    int panelCount() const override { return int(panels_.size()); }
    void setPanelText(int panel, const QString& text) override;

    QLabel* panel(int index) const;  // 1-based; nullptr outside

private:
    QPointer<QStatusBar> bar_;
    QList<QPointer<QLabel>> panels_;
    bool panelTooltips_;
    QElapsedTimer sinceRepaint_;
};
