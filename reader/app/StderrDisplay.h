#pragma once
// Status texts of a headless run, on stderr: each step once, running percentages at most a
// few times a second.
#include "shared/StateDisplay.h"

#include <QElapsedTimer>

class StderrDisplay : public StateDisplay {
public:
    StderrDisplay();
    Kind kind() const override { return Kind::Label; }
    void setCaption(const QString& text) override;

private:
    QString last_;
    QElapsedTimer sinceLast_;
};
