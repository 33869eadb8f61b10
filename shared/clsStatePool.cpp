/*
 * The most recently pushed display shows each message, on a panel or as a caption. The display set
 * with SetPoolA also gets every message while bUsePoolA is true.
 */
#include "shared/clsStatePool.h"

const QString& clsStatePool::defaultMessage() {
    static const QString text = QStringLiteral("就绪");
    return text;
}

void clsStatePool::PushState(StateDisplay* display, qint32 defaultPanel) { stack_.append({display, defaultPanel}); }

void clsStatePool::PopState() {
    if (!stack_.isEmpty()) stack_.removeLast();
}

void clsStatePool::PopLastState() {
    // Drops the oldest entry, at the front, not the top.
    if (!stack_.isEmpty()) stack_.removeFirst();
}

void clsStatePool::RemoveState(const StateDisplay* display) {
    stack_.removeIf([display](const Entry& entry) { return entry.display == display; });
    // The secondary display is forgotten too, so no message is sent to a display that is going
    // away.
    if (poolA_ == display) poolA_ = nullptr;
}

StateDisplay* clsStatePool::TopState() const { return stack_.isEmpty() ? nullptr : stack_.last().display; }

void clsStatePool::TopStateMessage(const QString& sMessage, qint16 vIndex) {
    const QString& text = sMessage.isEmpty() ? defaultMessage() : sMessage;
    if (bUsePoolA && poolA_) {
        poolA_->setCaption(text);
        poolA_->refresh();
    }
    if (stack_.isEmpty() || !stack_.last().display) return;
    const Entry& top = stack_.last();
    switch (top.display->kind()) {
    case StateDisplay::Kind::StatusBar: {
        // vIndex picks a panel only within 1 to panelCount; with three panels, 0 or 5 falls back
        // to the entry's default panel.
        const int panel = vIndex > 0 && vIndex <= top.display->panelCount() ? vIndex : top.panel;
        top.display->setPanelText(panel, text);
        break;
    }
    case StateDisplay::Kind::Label:
        top.display->setCaption(text);
        break;
    case StateDisplay::Kind::Other:
        break;
    }
}
