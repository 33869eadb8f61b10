#pragma once
// Qt's own texts (the buttons of message boxes, the file and print dialogs) in Chinese, as the
// suite's own windows are: Qt's translation as the system installs it.
class QCoreApplication;

namespace common {

// Installs Qt's Chinese translation into `app` for the rest of its life; false when the system
// has none (Qt's texts then stay English).
bool installQtChinese(QCoreApplication& app);

}  // namespace common
