/*
 * Gives each reader test a temporary folder holding a small dictionary built into Word/ and a
 * short story.txt. It also has helpers to read and write files there and to run HeadlessReader
 * with a dictionary server started in this process. Every run() appends its output to shown_, so a
 * test clears it when it wants one command's output.
 */
#pragma once
// A program folder with a small Word/ made by the builder, and a text to read.
#include "dictserver/tools/dictbuild/tests/SmallDictionary.h"
#include "dictserver/interface/InProcessServer.h"
#include "reader/app/HeadlessReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The statics create one QCoreApplication on first call and share it with every later test. argc
// and argv must stay valid for the application's whole life.
inline QCoreApplication* headlessApp() {
    static int argc = 1;
    static char name[] = "tarnlow_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return &a;
}

class HeadlessFixture : public ::testing::Test {
protected:
    void SetUp() override {
        headlessApp();
        // buildSmallWord returns an empty string on success; otherwise its error text appears in
        // the failure.
        ASSERT_EQ(buildSmallWord(dir_.filePath(QStringLiteral("Word"))), QString());
        write("story.txt", "The cat saw a dog. China is far; the quay is quiet.\nAbandoned cats!");
    }
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QByteArray readAll(const char* name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const char* name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    HeadlessReader::ServerFactory inProcess() {
        // The error argument is ignored. The server is started on the fixture's folder, which
        // holds Word/.
        return [this](QString&) -> std::unique_ptr<ServerObject> { return InProcessServer::start(dir_.path()); };
    }
    int run(const QStringList& args) {
        QTextStream out(&shown_);
        HeadlessReader reader(inProcess(), out, dir_.path());
        return reader.run(args);
    }

    QTemporaryDir dir_;
    QString shown_;
};
