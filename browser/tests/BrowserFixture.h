#pragma once
// The browser's main window over a real dictionary server: quenvault with a small Word/ made
// by the dictionary builder, started by a private session bus. Messages are recorded.
#include "browser/Quenscope.h"
#include "browser/ReportBrowser.h"
#include "browser/ResultTree.h"
#include "browser/WordGridModel.h"
#include "browser/ctlSearch.h"
#include "browser/frmQDXMain.h"
#include "common/MessageBox.h"
#include "common/bus/PrivateBus.h"
#include "dictserver/interface/BusServer.h"
#include "dictserver/service/tests/ServerFolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

inline void copyWebPages(const QString& programFolder) {
    QDir(programFolder).mkpath(QStringLiteral("Web"));
    for (const char* page : {"default.htm", "Blank.htm", "site.css"})
        QFile::copy(QStringLiteral(WEB_SOURCE_DIR "/") + QLatin1String(page),
                    programFolder + QStringLiteral("/Web/") + QLatin1String(page));
}

class BrowserFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus_.isUp());
        copyWebPages(server_.binDir());
        program_ = std::make_unique<Quenscope>(server_.binDir(), [this](QString& error) -> std::unique_ptr<ServerObject> {
            return BusServer::create(connection_, error);
        });
        QString why;
        ASSERT_TRUE(program_->connectDictionary(why)) << why.toStdString();
        window_ = std::make_unique<frmQDXMain>(*program_, settingsPath());
    }
    void TearDown() override {
        window_.reset();
        program_.reset();
    }

    QString settingsPath() const { return config_.filePath(QStringLiteral("quenscope.ini")); }

    // Puts the text into the search box and presses Enter where a user's key goes.
    void search(const QString& text, const char* match = "equ", const char* language = "autocheck") {
        window_->toolAction(QLatin1String(match))->setChecked(true);
        window_->toolAction(QLatin1String(language))->setChecked(true);
        QWidget* typing = typingWidget();
        window_->searchBox()->setText(text);
        QTest::keyClick(typing, Qt::Key_Return);
    }
    // The widget that has the focus once the window is active and the search box focused: the
    // one a user's keys go to.
    QWidget* typingWidget() {
        if (!window_->isActiveWindow()) {
            window_->show();
            window_->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        }
        window_->searchBox()->SetFocus();
        return QApplication::focusWidget();
    }
    // Lets the window read the rest of a result as it does between events.
    void waitForSearch() {
        for (int i = 0; i < 2000 && window_->searchPending(); ++i) QTest::qWait(5);
        ASSERT_FALSE(window_->searchPending());
    }
    QStringList roots() const {
        QStringList texts;
        for (int i = 0; i < window_->resultTree()->topLevelItemCount(); ++i)
            texts << window_->resultTree()->topLevelItem(i)->text(0);
        return texts;
    }
    QTreeWidgetItem* root(const QString& text) const {
        const auto found = window_->resultTree()->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    static QStringList children(QTreeWidgetItem* item) {
        QStringList texts;
        for (int i = 0; item && i < item->childCount(); ++i) texts << item->child(i)->text(0);
        return texts;
    }
    QStringList gridColumn(int column) const {
        QStringList texts;
        for (int r = 0; r < window_->gridModel()->rowCount(); ++r) texts << window_->gridModel()->cell(r, column);
        return texts;
    }
    // The first meaning the reader's own client gets for a word, over its own connection.
    QString readerFirstMeaning(const QString& word) {
        QDBusConnection reader = bus_.connect(QStringLiteral("reader%1").arg(++readers_));
        clsSearchWord::Hooks hooks;
        hooks.createServer = [reader](QString& error) -> std::unique_ptr<ServerObject> {
            return BusServer::create(reader, error);
        };
        hooks.terminate = [](int) {};
        clsSearchWord client(hooks);
        client.Start();
        auto result = client.Search(word, 1, 0, 0);
        return result && result->Count() > 0 ? result->Chinese(1) : QString();
    }

    common::RecordingPresenter messages_;
    ServerFolder server_;
    PrivateBus bus_{{server_.services()}};
    QDBusConnection connection_ = bus_.connect(QStringLiteral("quenscope"));
    QTemporaryDir config_;
    std::unique_ptr<Quenscope> program_;
    std::unique_ptr<frmQDXMain> window_;
    int readers_ = 0;
};
