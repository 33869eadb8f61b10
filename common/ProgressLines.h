#pragma once
// Status texts of a command-line run, one per line. A page-by-page run repeats the same few
// step texts thousands of times: each is written once, and running percentages at most every
// `gapMs`, never going back within a step.
#include <QSet>
#include <QElapsedTimer>
#include <QString>
#include <functional>

namespace common {

class ProgressLines {
public:
    using Writer = std::function<void(const QString& line)>;
    // By default lines go to stderr.
    explicit ProgressLines(Writer write = {}, qint64 gapMs = 1000);
    void show(const QString& text);

private:
    Writer write_;
    qint64 gapMs_;
    QSet<QString> written_;
    QString step_;
    int percent_ = -1;
    QElapsedTimer sinceLast_;
};

}  // namespace common
