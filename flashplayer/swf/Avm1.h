#pragma once
// The small part of the first ActionScript machine that lesson movies use to steer their
// timelines: frame control, constants, pushes, jumps and conditions, simple variables.
// Anything else is stepped over; a run ends after a fixed number of instructions.
#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

namespace swf {

class Avm1Target {
public:
    virtual ~Avm1Target() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void gotoFrame(int frame) = 0;  // from 0
    virtual bool gotoLabel(const QString& label) = 0;
    virtual int currentFrame() const = 0;   // from 0
    virtual int frameCount() const = 0;
    virtual QHash<QString, QString>& variables() = 0;
    // Another timeline by path ("/a/b", "_root.a", "_parent", "a"), or null when there is none.
    virtual std::unique_ptr<Avm1Target> resolve(const QString& path) = 0;
    // One line of trace() output.
    virtual void trace(const QString& line) = 0;
};

class Avm1 {
public:
    static constexpr int kMaxInstructions = 100000;
    // Runs one action block against `target`; returns the number of instructions executed.
    static int run(const QByteArray& code, Avm1Target& target, int swfVersion);
};

}  // namespace swf
