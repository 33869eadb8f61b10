#pragma once
// Status texts of a command-line run. A page-by-page run repeats the same few step texts
// thousands of times and percentages arrive far more often than anyone can read them. On a
// terminal they share one line that is rewritten at most every `gapMs`; into a pipe or a file
// each text is written once and running percentages at most every `gapMs`. Within a step a
// percentage never goes back.
#include <QElapsedTimer>
#include <QSet>
#include <QString>
#include <functional>

namespace common {

// Writes one line to stderr, ending an open progress line first.
void say(const QString& text);
// Ends an open progress line on stderr, so that what follows starts on a line of its own.
void endProgressLine();

class ProgressLines {
public:
    enum class Output { Lines, UpdatingLine };
    // `Lines` hands `write` whole lines; `UpdatingLine` hands it terminal text ("\r", erase to
    // the end of the line, a final line end).
    using Writer = std::function<void(const QString& text)>;

    // To stderr: an updating line when it is a terminal, else lines.
    ProgressLines();
    ProgressLines(Output output, Writer write, qint64 gapMs);
    ~ProgressLines();
    ProgressLines(const ProgressLines&) = delete;
    ProgressLines& operator=(const ProgressLines&) = delete;

    void show(const QString& text);
    // Ends the updating line.
    void end();

private:
    enum class Move { Plain, NewStep, Running, Done, Backwards };
    // What `text` is: a plain text, or a percentage that starts a step, runs, ends it (100) or
    // does not move forward.
    Move classify(const QString& text);
    void draw(const QString& text);

    Output output_;
    Writer write_;
    qint64 gapMs_;
    QSet<QString> written_;
    QString step_;
    int percent_ = -1;
    bool open_ = false;
    QElapsedTimer sinceLast_;
};

}  // namespace common
