#pragma once
// Recorded input (an input.json): mouse and key events at stage pixel positions, split into
// steps by "Wait" events, one step fed between two frames.
#include "Input.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace swf {

struct InputEvent {
    enum class Kind { MouseMove, MouseDown, MouseUp, KeyDown, KeyUp, Wait, TextEditing };
    Kind kind = Kind::Wait;
    double x = 0, y = 0;
    bool leftButton = true;
    int keyCode = 0;
    char16_t character = 0;
};

class InputScript {
public:
    // An empty `error` means the whole file was read.
    static InputScript parse(const QByteArray& json, QString* error);
    static InputScript load(const QString& path, QString* error);

    const std::vector<InputEvent>& events() const { return events_; }
    bool atEnd() const { return next_ >= events_.size(); }
    // Feeds the events up to the next Wait (which it takes too) into `input`.
    void playStep(Input& input);

private:
    std::vector<InputEvent> events_;
    size_t next_ = 0;
};

}  // namespace swf
