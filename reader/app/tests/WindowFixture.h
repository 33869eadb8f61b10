#pragma once
// The reader's windows on the offscreen platform: a private session bus whose activation
// starts the real dictionary server on a small word library, settings in a temporary folder,
// documents made from a text of several pages, message boxes answered by a script.
#include "common/MessageBox.h"
#include "common/bus/PrivateBus.h"
#include "dictserver/service/tests/ServerFolder.h"
#include "reader/app/WindowedReader.h"
#include "reader/app/frmLearnEnglish.h"
#include "reader/core/clsDocument.h"
#include "reader/core/clsFileExp.h"
#include "shared/controls/frmSplash.h"

#include "reader/view/ctlTarnlow.h"

#include <QApplication>
#include <QGroupBox>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Turns the event loop until `done` holds or `ms` went by; whether it holds.
template <typename Done>
bool waitUntil(Done done, int ms = 5000) {
    for (int waited = 0; !done() && waited < ms; waited += 10) QTest::qWait(10);
    return done();
}

// Sentences enough for a few pages, with the small dictionary's words in them.
inline QString storyText() {
    QString text;
    for (int i = 0; i < 90; ++i)
        text += QStringLiteral("The cat %1 saw a dog by the quay, and China is far away from it. ").arg(i % 2 ? "quietly" : "soon");
    return text + QStringLiteral("\r\nAbandoned cats!");
}

class WindowFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new ServerFolder;
        bus_ = new PrivateBus({server_->services()});
    }
    static void TearDownTestSuite() {
        delete bus_;
        delete server_;
        bus_ = nullptr;
        server_ = nullptr;
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QDBusConnection connection(const QString& name) { return bus_->connect(name); }

    // A reader started on the private bus; the splash is clicked away so that the window shows.
    std::unique_ptr<WindowedReader> startReader(const QString& startFile = {}, const QString& busName = QStringLiteral("reader")) {
        auto reader = std::make_unique<WindowedReader>(WindowedReader::Options{
            server_->binDir(), WindowedReader::busServer(connection(busName), server_->binDir(), 20'000),
            path(QStringLiteral("tarnlow.conf"))});
        reader->setStartFile(startFile);
        if (!reader->Main()) return reader;
        QTest::mouseClick(reader->splash(), Qt::LeftButton);
        if (waitUntil([&] { return reader->window() && reader->window()->isVisible(); })) {
            reader->window()->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(reader->window()));
        }
        return reader;
    }

    // A document of several pages saved at `name`, matched against the running server.
    QString makeDocument(WindowedReader& reader, const QString& name) {
        clsDocument doc;
        doc.setDictionary(&reader.dictionary());
        QString text = storyText();
        doc.ProcessFiletoWord(text);
        doc.MatchEnglish(true);
        const QString file = path(name);
        EXPECT_TRUE(doc.SaveToFile(file));
        return file;
    }

    static QByteArray bytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static inline ServerFolder* server_ = nullptr;
    static inline PrivateBus* bus_ = nullptr;
    QTemporaryDir dir_;
    common::RecordingPresenter messages_;
};

// The reader's window on the private bus, with a document of several pages saved beside it.
class ReaderWindowFixture : public WindowFixture {
protected:
    void SetUp() override {
        reader_ = startReader();
        ASSERT_NE(reader_->window(), nullptr);
        window_ = reader_->window();
        document_ = makeDocument(*reader_, QStringLiteral("story.QDW"));
    }

    std::unique_ptr<WindowedReader> reader_;
    frmLearnEnglish* window_ = nullptr;
    QString document_;
};
