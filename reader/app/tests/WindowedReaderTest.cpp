// The windowed start-up: splash, dictionary server, main window; and what ends the program.
#include "WindowFixture.h"

#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QTimer>
#include "reader/app/FrmGuider.h"

using StartUp = WindowFixture;

// A bus that cannot start the server: none installed, or one whose program fails at once.
// The program ends with the message, in bounded time, and the main window never appears.
TEST_F(StartUp, AnUnreachableServerEndsTheProgramWithItsMessage) {
    QTemporaryDir services;
    QFile broken(services.filePath(QStringLiteral("org.tarnlow.RIZEVIDIVAZOZIDIZO.service")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("[D-BUS Service]\nName=org.tarnlow.RIZEVIDIVAZOZIDIZO\nExec=/bin/false\n");
    broken.close();
    const struct {
        const char* name;
        QStringList services;
    } cases[] = {{"no server installed", {}}, {"server program fails", {services.path()}}};
    for (const auto& c : cases) {
        PrivateBus bus(c.services);
        ASSERT_TRUE(bus.isUp()) << c.name;
        messages_.clear();
        WindowedReader reader({server_->binDir(),
                               WindowedReader::busServer(bus.connect(QStringLiteral("alone")), server_->binDir(), 10'000),
                               path(QStringLiteral("tarnlow.conf"))});
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(reader.Main()) << c.name;
        EXPECT_LT(clock.elapsed(), 10'000) << c.name;
        EXPECT_TRUE(reader.ended()) << c.name;
        EXPECT_EQ(reader.exitCode(), 1) << c.name;
        EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("RIZEVIDIVAZOZIDIZO Server Error.Please Restart.")}) << c.name;
        EXPECT_EQ(reader.window(), nullptr) << c.name;
        EXPECT_EQ(reader.splash(), nullptr) << c.name;
    }
}

// The splash carries the start-up texts and gives way to the main window, whose status bar
// then takes the texts.
TEST_F(StartUp, TheSplashGivesWayToTheMainWindow) {
    auto reader = std::make_unique<WindowedReader>(WindowedReader::Options{
        server_->binDir(), WindowedReader::busServer(connection(QStringLiteral("reader")), server_->binDir(), 20'000),
        path(QStringLiteral("tarnlow.conf"))});
    ASSERT_TRUE(reader->Main()) << messages_.texts().join(u'|').toStdString();
    ASSERT_NE(reader->splash(), nullptr);
    EXPECT_TRUE(reader->splash()->isVisible());
    EXPECT_EQ(reader->splash()->labMessage->text(), QStringLiteral("正在启动主程序界面 ... "));
    EXPECT_TRUE(reader->splash()->timer().isActive());
    EXPECT_EQ(reader->window(), nullptr);
    QTest::mouseClick(reader->splash(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return reader->window() && reader->window()->isVisible(); }));
    EXPECT_EQ(reader->splash(), nullptr);
    EXPECT_EQ(reader->window()->windowTitle(), QStringLiteral("Brindlemark"));
    EXPECT_TRUE(reader->dictionary().dictionary().EnglishLib->Count() > 0);
    reader->pool().TopStateMessage(QStringLiteral("ok"));
    EXPECT_EQ(reader->window()->statusPanels().panel(2)->text(), QStringLiteral("ok"));
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join(u'|').toStdString();
}

// A second reader finds the server the first one started: one server process serves both.
TEST_F(StartUp, ASecondReaderSharesTheRunningServer) {
    auto first = startReader({}, QStringLiteral("first"));
    ASSERT_NE(first->window(), nullptr);
    QDBusConnection watcher = connection(QStringLiteral("watcher"));
    const QString owner = watcher.interface()->serviceOwner(QStringLiteral("org.tarnlow.RIZEVIDIVAZOZIDIZO"));
    const uint pid = watcher.interface()->servicePid(QStringLiteral("org.tarnlow.RIZEVIDIVAZOZIDIZO"));
    ASSERT_FALSE(owner.isEmpty());
    auto second = startReader({}, QStringLiteral("second"));
    ASSERT_NE(second->window(), nullptr);
    EXPECT_EQ(watcher.interface()->serviceOwner(QStringLiteral("org.tarnlow.RIZEVIDIVAZOZIDIZO")).value(), owner);
    EXPECT_EQ(watcher.interface()->servicePid(QStringLiteral("org.tarnlow.RIZEVIDIVAZOZIDIZO")).value(), pid);
    for (WindowedReader* reader : {first.get(), second.get()}) {
        auto found = reader->dictionary().Search(QStringLiteral("quay"), 1, 0, 0);
        ASSERT_TRUE(found);
        EXPECT_GT(found->Count(), 0);
    }
}

// The server ends with its last client. A reader that starts just as the last one quits (the
// server still holds its name, or has just let it go) gets a working dictionary all the same.
TEST_F(StartUp, AReaderStartingAsTheLastOneQuitsGetsAServer) {
    for (int round = 0; round < 5; ++round) {
        auto leaving = startReader({}, QStringLiteral("leaving%1").arg(round));
        ASSERT_NE(leaving->window(), nullptr) << round;
        leaving.reset();
        auto next = startReader({}, QStringLiteral("next%1").arg(round));
        ASSERT_NE(next->window(), nullptr) << round;
        auto found = next->dictionary().Search(QStringLiteral("quay"), 1, 0, 0);
        ASSERT_TRUE(found) << round;
        EXPECT_GT(found->Count(), 0) << round;
        EXPECT_TRUE(messages_.texts().isEmpty()) << round << messages_.texts().join(u'|').toStdString();
    }
}

// `tarnlow DOC.QDW` (any case of the extension) opens the document at its first page.
TEST_F(StartUp, ADocumentGivenAtStartOpensAtPageOne) {
    QString document;
    {
        auto maker = startReader({}, QStringLiteral("maker"));
        ASSERT_NE(maker->window(), nullptr);
        document = makeDocument(*maker, QStringLiteral("story.qdw"));
    }
    auto reader = startReader(document);
    ASSERT_NE(reader->window(), nullptr);
    frmLearnEnglish& window = *reader->window();
    ASSERT_TRUE(waitUntil([&] { return window.pager() && window.pager()->CurStateNumber() == 1; }));
    EXPECT_EQ(window.document()->sQDWFileName, document);
    EXPECT_TRUE(window.englishPane()->toPlainText().startsWith(QStringLiteral("The cat soon saw a dog")));
    EXPECT_GT(window.pageView()->rowCount(), 3);
    EXPECT_TRUE(window.chinesePane()->toPlainText().contains(QStringLiteral("码头")));
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join(u'|').toStdString();
}

// `tarnlow TEXT.txt` starts the new-document wizard with that text.
TEST_F(StartUp, ATextGivenAtStartGoesToTheWizard) {
    const QString text = path(QStringLiteral("story.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(storyText().toUtf8());
    file.close();
    QString seen;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* guide = qobject_cast<FrmGuider*>(QApplication::activeModalWidget())) {
            seen = guide->sSouFileName;
            guide->reject();
        }
    });
    answer.start(20);
    auto reader = startReader(text);
    ASSERT_NE(reader->window(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return seen == text; }));
    EXPECT_TRUE(waitUntil([&] { return !reader->window()->progressFrame()->isVisible(); }));
    EXPECT_EQ(reader->window()->document(), nullptr);
}
