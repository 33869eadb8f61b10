#pragma once
// What the status pool writes to: a status bar with numbered panels, or a label. Windows
// wrap their widgets in this; headless programs and tests supply their own.
#include <QString>

class StateDisplay {
public:
    enum class Kind { StatusBar, Label, Other };
    virtual ~StateDisplay() = default;

    virtual Kind kind() const = 0;
    // Status bars: panels are numbered from 1.
    virtual int panelCount() const { return 0; }
    virtual void setPanelText(int /*panel*/, const QString& /*text*/) {}  // text, tooltip and repaint
    // Labels.
    virtual void setCaption(const QString& /*text*/) {}
    virtual void refresh() {}
};
