#pragma once
// The one place progress and state texts go: a stack of displays, the newest one shows each
// message; a secondary label can follow every message as well.
#include "shared/StateDisplay.h"

#include <QList>
#include <QString>

class clsStatePool {
public:
    void PushState(StateDisplay* display, qint32 defaultPanel);
    void PopState();
    void PopLastState();
    // Removes every entry of a display that is going away, wherever it stands in the stack.
    void RemoveState(const StateDisplay* display);
    StateDisplay* TopState() const;
    void TopStateMessage(const QString& sMessage, qint16 vIndex = 0);
    void SetPoolA(StateDisplay* label) { poolA_ = label; }

    bool bUsePoolA = false;

    static const QString& defaultMessage();

private:
    struct Entry {
        StateDisplay* display;
        qint32 panel;
    };
    QList<Entry> stack_;
    StateDisplay* poolA_ = nullptr;
};
