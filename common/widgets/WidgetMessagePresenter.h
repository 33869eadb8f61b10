#pragma once
// Shows each message as a real modal QMessageBox; for programs that have a display.
#include "common/MessageBox.h"

namespace common {

class WidgetMessagePresenter : public MessagePresenter {
public:
    MsgAnswer present(const Message& message) override;
};

}  // namespace common
