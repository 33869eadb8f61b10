#pragma once
// Status texts of a headless run, on stderr: each step once, running percentages sparse.
#include "common/ProgressLines.h"
#include "shared/StateDisplay.h"

class StderrDisplay : public StateDisplay {
public:
    Kind kind() const override { return Kind::Label; }
    void setCaption(const QString& text) override { lines_.show(text); }

private:
    common::ProgressLines lines_;
};
