#pragma once
// Status texts of a headless run, on stderr. A page-by-page run repeats the same few step
// texts thousands of times: each is written once, and running percentages at most every
// `gapMs`, never going back within a step.
#include "shared/StateDisplay.h"

#include <QElapsedTimer>
#include <QSet>
#include <functional>

class StderrDisplay : public StateDisplay {
public:
    using Writer = std::function<void(const QString& line)>;
    // By default lines go to stderr.
    explicit StderrDisplay(Writer write = {}, qint64 gapMs = 1000);
    Kind kind() const override { return Kind::Label; }
    void setCaption(const QString& text) override;

private:
    Writer write_;
    qint64 gapMs_;
    QSet<QString> written_;
    QString step_;
    int percent_ = -1;
    QElapsedTimer sinceLast_;
};
