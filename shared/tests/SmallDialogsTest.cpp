// The font dialog and its font control, the tip window, the about window and the splash windows.
#include "shared/clsStatePool.h"
#include "shared/controls/ChineseFont.h"
#include "shared/controls/LabelDisplay.h"
#include "shared/controls/StatusBarDisplay.h"
#include "shared/controls/frmAbout.h"
#include "shared/controls/frmFontSelect.h"
#include "shared/controls/frmSplash.h"
#include "shared/controls/frmTip.h"
#include "shared/controls/myFontControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Matches the full text, & mnemonic included, and returns the first match or null.
QPushButton* button(const QWidget& window, const QString& text) {
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Collects the texts of all QLabel descendants, in the order findChildren gives them.
QStringList labelTexts(const QWidget& window) {
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>()) texts << label->text();
    return texts;
}

// Characters the named Chinese font has no glyph for.
QString missingGlyphs(const QString& text) {
    // Spaces are skipped because they need no glyph. Every other character the Chinese font cannot
    // draw is collected.
    const QFontMetrics metrics(chineseFont(QFont()));
    QString missing;
    for (QChar c : text)
        if (!c.isSpace() && !metrics.inFont(c)) missing += c;
    return missing;
}

}  // namespace

// Checks the constructor's defaults: size 10 is index 2 of 8,9,10,12,14,16. The family check
// requires WenQuanYi Micro Hei to be installed where the test runs.
TEST(myFontControl, StartsWithTheListsAndRaisesChangeFromEveryPart) {
    myFontControl control;
    EXPECT_EQ(control.FontName(), QStringLiteral("ms sans serif"));
    EXPECT_EQ(control.FontSize(), 10);
    QStringList sizes;
    for (int i = 0; i < control.sizeList()->count(); ++i) sizes << control.sizeList()->itemText(i);
    EXPECT_EQ(sizes.join(QLatin1Char(',')), QStringLiteral("8,9,10,12,14,16"));
    QStringList names;
    for (int i = 0; i < control.nameList()->count(); ++i) names << control.nameList()->itemText(i);
    EXPECT_TRUE(names.contains(QStringLiteral("WenQuanYi Micro Hei")));
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(control.nameList()->toolTip(), QStringLiteral("Font Name - 字体名称"));
    EXPECT_EQ(control.sizeList()->toolTip(), QStringLiteral("Font Size -  字体大小"));
    QStringList boxes;
    for (const QCheckBox* box : control.findChildren<QCheckBox*>()) boxes << box->text() + "|" + box->toolTip();
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("粗体|Font Bold - 粗体"), QStringLiteral("下划线|Font UnderLine - 下划线")}));
    EXPECT_TRUE(labelTexts(control).contains(QStringLiteral("字体")));

    // Each action gets its own spy. The check is GE 1 because the number of Change signals one
    // action raises is not fixed.
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"size chosen", [&] { control.sizeList()->setCurrentIndex(4); }},
        {"bold clicked", [&] { control.findChildren<QCheckBox*>()[0]->click(); }},
        {"underline clicked", [&] { control.findChildren<QCheckBox*>()[1]->click(); }},
        {"key released in the name", [&] { QTest::keyRelease(control.nameList()->lineEdit(), Qt::Key_A); }},
    };
    for (const auto& [name, act] : actions) {
        QSignalSpy changes(&control, &myFontControl::Change);
        act();
        EXPECT_GE(changes.size(), 1) << name;
    }
    // Index 4 is "14", and each click turned an unchecked box on, so these lines read back what
    // the actions above did.
    EXPECT_EQ(control.FontSize(), 14);
    EXPECT_TRUE(control.Bold());
    EXPECT_TRUE(control.UnderLine());
}

TEST(frmFontSelect, PresetFontsComeBackAndOkOrCancelSetTheFlag) {
    // A fresh dialog for each pass; one pass ends with Ok and the other with Cancel.
    for (const bool pressOk : {true, false}) {
        frmFontSelect dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fonts"));
        EXPECT_TRUE(dialog.isModal());
        QStringList frames;
        for (const QGroupBox* box : dialog.findChildren<QGroupBox*>()) frames << box->title();
        EXPECT_EQ(frames, (QStringList{QStringLiteral("中文字体"), QStringLiteral("英文字体")}));
        dialog.SetChineseFont(QStringLiteral("WenQuanYi Micro Hei"), 12);
        dialog.SetEnglishFont(QStringLiteral("DejaVu Serif"), 14);
        EXPECT_EQ(dialog.sChineseFontName(), QStringLiteral("WenQuanYi Micro Hei"));
        EXPECT_EQ(dialog.iChineseFontSize(), 12);
        EXPECT_EQ(dialog.sEnglishFontName(), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(dialog.iEnglishFontSize(), 14);

        // A change in a font control draws its preview anew, the other preview stays.
        const QImage chineseBefore = dialog.chinesePreview()->pixmap().toImage();
        const QImage englishBefore = dialog.englishPreview()->pixmap().toImage();
        // Index 5 is "16", which differs from the preset 12, so the Chinese preview must be
        // redrawn.
        dialog.chineseControl()->sizeList()->setCurrentIndex(5);
        EXPECT_NE(dialog.chinesePreview()->pixmap().toImage(), chineseBefore);
        EXPECT_EQ(dialog.englishPreview()->pixmap().toImage(), englishBefore);

        dialog.show();
        QPushButton* ok = button(dialog, QStringLiteral("Ok"));
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isDefault());
        // The dialog hides on either button; only bOk tells which one was pressed.
        button(dialog, pressOk ? QStringLiteral("Ok") : QStringLiteral("Cancel"))->click();
        EXPECT_EQ(dialog.bOk, pressOk);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(frmTip, NextTipCyclesThroughAllTipsAndTheyHaveGlyphs) {
    frmTip tip;
    EXPECT_EQ(tip.windowTitle(), QStringLiteral("Tip of the Day"));
    EXPECT_TRUE(tip.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(tip.ShowTipsAtStartup());
    EXPECT_TRUE(labelTexts(tip).contains(QStringLiteral("你 知 道 吗?。。。")));
    ASSERT_GE(tip.tipCount(), 2);
    // Starts at tip 1. N clicks must visit 1..N and then wrap back to 1, and each tip's glyphs are
    // checked before moving on. The last check covers the characters of both headings.
    QList<int> seen{tip.CurrentTip()};
    for (int i = 0; i < tip.tipCount(); ++i) {
        EXPECT_TRUE(missingGlyphs(tip.tipText()).isEmpty()) << tip.tipText().toStdString();
        button(tip, QStringLiteral("&Next Tip"))->click();
        seen << tip.CurrentTip();
    }
    QList<int> expected;
    for (int i = 1; i <= tip.tipCount(); ++i) expected << i;
    expected << 1;
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(missingGlyphs(QStringLiteral("提示信息你知道吗")).isEmpty());
}

TEST(frmTip, TipCharactersWrapBeforeTheRightMarginAndBreaksIndent) {
    const QFontMetricsF metrics(chineseFont(QFont()));
    // Pixel layout: left 6, break indent 33, right 300, gap 0.33.
    const frmTip::Layout layout{6, 33, 300, 0.33};
    const QPointF start(6, 40);
    const double line = 1.3 * metrics.height();
    const QString text = QStringLiteral("每个单词都有音标和中文意思，可以为这一处换一个更贴切的意思。\r\nA new paragraph");
    const QList<QPointF> places = frmTip::placeTip(text, metrics, start, layout);
    // The text has no surrogate pairs and \r\n gives two places, so there is one place per UTF-16
    // unit.
    ASSERT_EQ(places.size(), text.size());
    EXPECT_EQ(places[0], start);
    const int breakAt = int(text.indexOf(QLatin1Char('\r')));
    int lines = 0;
    // Every character before the break must end within right, and each step down in y must be a
    // wrap to left of exactly one line height.
    for (int i = 1; i < breakAt; ++i) {
        EXPECT_LE(places[i].x() + metrics.horizontalAdvance(text[i]), layout.right) << i;
        if (places[i].y() > places[i - 1].y()) {
            ++lines;
            EXPECT_EQ(places[i].x(), layout.left) << i;
            EXPECT_DOUBLE_EQ(places[i].y() - places[i - 1].y(), line) << i;
        }
    }
    EXPECT_GE(lines, 1);
    // breakAt + 2 is the first character after \r\n, so it starts at the break indent one line
    // below.
    EXPECT_EQ(places[breakAt + 2].x(), layout.breakIndent);
    EXPECT_DOUBLE_EQ(places[breakAt + 2].y(), places[breakAt].y() + line);
}

TEST(frmAbout, ShowsTitleVersionAndIconAndOkCloses) {
    // The numbers 1, 0 and 170 are expected to show as "Version 1.0.170".
    frmAbout about(QStringLiteral("Tarnlow"), 1, 0, 170, QStringLiteral("英汉对照阅读器"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Tarnlow"));
    EXPECT_TRUE(about.isModal());
    const QStringList texts = labelTexts(about);
    EXPECT_TRUE(texts.contains(QStringLiteral("Tarnlow")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Version 1.0.170")));
    EXPECT_FALSE(about.findChild<QLabel*>(QStringLiteral("picIcon"))->pixmap().isNull());
    about.show();
    button(about, QStringLiteral("OK"))->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST(frmSplash, ReaderSplashShowsStartUpMessagesAndLeavesThePoolWhenItsTimerEnds) {
    clsStatePool pool;
    frmSplash splash(frmSplash::Program::Reader, pool, QStringLiteral("Tarnlow"), QStringLiteral("Version 1.0.170"));
    EXPECT_EQ(splash.timer().interval(), 4000);
    EXPECT_TRUE(splash.timer().isActive());
    splash.PushMessageLine();
    splash.show();
    // The splash pushed its line, so a message for panel 2 lands in its label.
    pool.TopStateMessage(QStringLiteral("正在启动词典服务"), 2);
    EXPECT_EQ(splash.labMessage->text(), QStringLiteral("正在启动词典服务"));

    // While start-up waits for the dictionary neither the timer nor a click closes it.
    QSignalSpy finished(&splash, &frmSplash::Finished);
    // With the timer off, a click must not finish the splash either.
    splash.setTimerEnabled(false);
    QTest::mouseClick(&splash, Qt::LeftButton);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(splash.isVisible());

    QStatusBar bar;
    StatusBarDisplay mainStatus(&bar, 2);
    // The main status goes above the splash's entry before the timer restarts. The 6000 ms wait
    // leaves room for the 4000 ms interval.
    pool.PushState(&mainStatus, 2);
    splash.setTimerEnabled(true);
    EXPECT_TRUE(finished.wait(6000));
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(pool.TopState(), &mainStatus);
    // The splash's entry left the pool even though it was not on top, so popping the main status
    // leaves the pool empty.
    pool.PopState();
    EXPECT_EQ(pool.TopState(), nullptr);  // the splash's entry went with it
}

// The Browser splash pushes its own line in its constructor. The main status is pushed above it,
// and the splash is destroyed at the end of the inner scope. Messages must then reach the main
// status, and popping must leave nothing behind.
TEST(frmSplash, BrowserSplashPushesItsLineAndNeverLeavesItBehind) {
    clsStatePool pool;
    QStatusBar bar;
    StatusBarDisplay mainStatus(&bar, 2);
    {
        frmSplash splash(frmSplash::Program::Browser, pool, QStringLiteral("Quenscope"), QStringLiteral("Version 1.0"));
        EXPECT_EQ(splash.timer().interval(), 5000);
        EXPECT_EQ(splash.labMessage->text(), QStringLiteral("Now Start Quenford Dictionary,Please Wait...."));
        ASSERT_NE(pool.TopState(), nullptr);
        EXPECT_EQ(pool.TopState()->kind(), StateDisplay::Kind::Label);
        pool.PushState(&mainStatus, 1);  // the main window is up before the timer ran out
    }
    pool.TopStateMessage(QStringLiteral("Search Data Now ..."));
    EXPECT_EQ(mainStatus.panel(1)->text(), QStringLiteral("Search Data Now ..."));
    pool.PopState();
    EXPECT_EQ(pool.TopState(), nullptr);
}
