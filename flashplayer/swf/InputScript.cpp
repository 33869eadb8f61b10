/*
 * Reads a JSON list of recorded events into InputEvent values and replays them into Input one step
 * at a time. parse stops at the first bad event and returns an empty script with a message naming
 * it. playStep feeds events until a Wait or the end of the list.
 */
#include "InputScript.h"

#include "KeyCodes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace swf {

namespace {

// Fills `e` from one event object; returns what is wrong with it, or nothing.
QString readEvent(const QJsonObject& o, InputEvent& e) {
    using K = InputEvent::Kind;
    const QString type = o.value(QLatin1String("type")).toString();
    if (type == QLatin1String("Wait")) {
        e.kind = K::Wait;
    } else if (type == QLatin1String("MouseMove") || type == QLatin1String("MouseDown") || type == QLatin1String("MouseUp")) {
        e.kind = type == QLatin1String("MouseMove") ? K::MouseMove : type == QLatin1String("MouseDown") ? K::MouseDown : K::MouseUp;
        const QJsonArray pos = o.value(QLatin1String("pos")).toArray();
        // Positions stay in stage pixels; Input converts them to twips.
        if (pos.size() != 2 || !pos[0].isDouble() || !pos[1].isDouble()) return QStringLiteral("\"pos\" must be [x, y]");
        e.x = pos[0].toDouble();
        e.y = pos[1].toDouble();
        // A missing btn counts as Left; any other button only moves the mouse on replay.
        e.leftButton = o.value(QLatin1String("btn")).toString(QStringLiteral("Left")) == QLatin1String("Left");
    } else if (type == QLatin1String("KeyDown") || type == QLatin1String("KeyUp")) {
        e.kind = type == QLatin1String("KeyDown") ? K::KeyDown : K::KeyUp;
        const QJsonValue key = o.value(QLatin1String("key"));
        const QString typed = key.toObject().value(QLatin1String("Char")).toString();
        // A key object with a one-unit Char gives the character and derives the key code from it;
        // otherwise the key is a name, and a named Space also types ' '.
        if (typed.size() == 1) {
            e.character = typed.at(0).unicode();
            e.keyCode = flashKeyCodeOf(e.character);
        } else {
            e.keyCode = flashKeyCode(key.toString());
            if (e.keyCode == 32) e.character = u' ';
        }
        // A key that maps to code 0 is refused, naming the key string or the typed text.
        if (!e.keyCode) return QStringLiteral("unknown key \"%1\"").arg(key.isString() ? key.toString() : typed);
    } else if (type == QLatin1String("TextInput") || type == QLatin1String("TextControl") ||
               type == QLatin1String("SetClipboardText")) {
        e.kind = K::TextEditing;  // typing into text fields, which the player does not edit
    } else {
        return QStringLiteral("unknown event type \"%1\"").arg(type);
    }
    return {};
}

}  // namespace

InputScript InputScript::parse(const QByteArray& json, QString* error) {
    InputScript script;
    // error must be non-null; it is cleared so an empty message means success.
    error->clear();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("not JSON at offset %1: %2").arg(parseError.offset).arg(parseError.errorString());
        return script;
    }
    if (!doc.isArray()) {
        *error = QStringLiteral("not a list of events");
        return script;
    }
    const QJsonArray list = doc.array();
    for (qsizetype i = 0; i < list.size(); ++i) {
        InputEvent e;
        const QString wrong = list[i].isObject() ? readEvent(list[i].toObject(), e) : QStringLiteral("not an object");
        if (!wrong.isEmpty()) {
            *error = QStringLiteral("event %1: %2").arg(i + 1).arg(wrong);
            return {};
        }
        script.events_.push_back(e);
    }
    return script;
}

InputScript InputScript::load(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return {};
    }
    InputScript script = parse(f.readAll(), error);
    // The path is prefixed to parse errors too, not only to open failures.
    if (!error->isEmpty()) *error = QStringLiteral("%1: %2").arg(path, *error);
    return script;
}

void InputScript::playStep(Input& input) {
    using K = InputEvent::Kind;
    while (next_ < events_.size()) {
        const InputEvent& e = events_[next_++];
        switch (e.kind) {
        // The Wait has already been consumed, so the next step starts after it.
        case K::Wait: return;
        case K::MouseMove: input.mouseMove(e.x, e.y); break;
        case K::MouseDown:
            if (e.leftButton) input.mouseDown(e.x, e.y);
            else input.mouseMove(e.x, e.y);
            break;
        case K::MouseUp:
            if (e.leftButton) input.mouseUp(e.x, e.y);
            else input.mouseMove(e.x, e.y);
            break;
        case K::KeyDown: input.keyDown(e.keyCode, e.character); break;
        case K::KeyUp: input.keyUp(e.keyCode, e.character); break;
        // Text editing events are read but not replayed.
        case K::TextEditing: break;
        }
    }
}

}  // namespace swf
