#pragma once
// What every target shares: a Qt application object, messages answered without being shown,
// and a private temporary folder for the loaders that take paths.
#include "common/MessageBox.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <cstdlib>

namespace fuzz {

class QuietPresenter : public common::MessagePresenter {
public:
    common::MsgAnswer present(const common::Message& m) override { return common::firstButton(m.buttons); }
};

// The process's own folder, removed at exit; set up on first use.
inline const QTemporaryDir& folder() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QuietPresenter quiet;
    static const bool quietened = [] {
        common::setMessagePresenter(&quiet);
        // Warnings about bad input would cost more than the run itself.
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
        return true;
    }();
    static QTemporaryDir dir;
    if (!quietened || !dir.isValid()) std::abort();
    return dir;
}

// Writes `bytes` to `name` in the folder (replacing what was there) and gives its path.
inline QString writeFile(const QString& name, QByteArrayView bytes) {
    const QString path = folder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size())
        std::abort();
    return path;
}

}  // namespace fuzz
