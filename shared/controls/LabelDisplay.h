#pragma once
// A label as a target of the status pool: a splash window's message line, the main window's
// big label, or the pool's secondary display.
#include "shared/StateDisplay.h"

#include <QPointer>

#include <QLabel>

class LabelDisplay : public StateDisplay {
public:
    explicit LabelDisplay(QLabel* label) : label_(label) {}

    Kind kind() const override { return Kind::Label; }
    void setCaption(const QString& text) override;
    void refresh() override;
    QLabel* label() const { return label_; }

private:
    QPointer<QLabel> label_;
};
