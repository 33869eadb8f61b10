#pragma once
// A dictionary server installed in a temporary folder: the quenvault program, a small Word/
// made by the dictionary builder, and the service file that lets a private bus start it.
#include "dictserver/tools/dictbuild/tests/SmallDictionary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ServerFolder {
public:
    // `environment`: NAME=VALUE pairs the server is started with.
    explicit ServerFolder(const QStringList& environment = {}) {
        QDir(dir_.path()).mkpath(QStringLiteral("bin"));
        QDir(dir_.path()).mkpath(QStringLiteral("services"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(QUENVAULT_PATH), program()));
        EXPECT_EQ(buildSmallWord(wordDir()), QString());
        QFile service(services() + QStringLiteral("/org.tarnlow.RIZEVIDIVAZOZIDIZO.service"));
        EXPECT_TRUE(service.open(QIODevice::WriteOnly));
        const QString exec = environment.isEmpty() ? program()
                                                   : QStringLiteral("/usr/bin/env %1 %2").arg(environment.join(u' '), program());
        service.write(QStringLiteral("[D-BUS Service]\nName=org.tarnlow.RIZEVIDIVAZOZIDIZO\nExec=%1\n").arg(exec).toUtf8());
    }

    QString program() const { return dir_.filePath(QStringLiteral("bin/quenvault")); }
    QString binDir() const { return dir_.filePath(QStringLiteral("bin")); }
    QString wordDir() const { return dir_.filePath(QStringLiteral("bin/Word")); }
    QString services() const { return dir_.filePath(QStringLiteral("services")); }

private:
    QTemporaryDir dir_;
};
