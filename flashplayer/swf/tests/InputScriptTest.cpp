// Recorded input: the events it reads, what it refuses and why, the steps it feeds a movie.
#include "InputScript.h"
#include "ShapeHitTest.h"
#include "ClipVariable.h"
#include "SwfBuilder.h"
#include "SwfParser.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace swftest;
using K = swf::InputEvent::Kind;

TEST(InputScript, readsTheEventsAsTheCorpusWritesThem) {
    QString error;
    const swf::InputScript s = swf::InputScript::parse(R"([
        {"type": "MouseMove", "pos": [270.0, 182.5]},
        {"type": "MouseDown", "pos": [270, 182], "btn": "Left"},
        {"type": "MouseUp", "pos": [1, 2], "btn": "Right"},
        {"type": "Wait"},
        {"type": "KeyDown", "key": "Tab"},
        {"type": "KeyUp", "key": {"Char": "a"}},
        {"type": "KeyDown", "key": "Space"},
        {"type": "KeyDown", "key": {"Char": "\""}},
        {"type": "TextInput", "codepoint": "x"},
        {"type": "SetClipboardText", "text": "abc"}
    ])",
                                                       &error);
    ASSERT_EQ(error, QString());
    struct Expected {
        K kind;
        double x, y;
        bool left;
        int keyCode;
        char16_t character;
    };
    // Positions keep fractions such as 182.5. btn Right clears leftButton, while events without
    // btn leave it set. Named keys give a code and no character (Tab gives 9), and Space gives 32
    // with ' '. A Char gives the upper-case letter's code with the character as typed ('a' gives
    // 65), or 222 for the quote. TextInput and SetClipboardText both become TextEditing with no
    // position or key.
    const Expected expected[] = {
        {K::MouseMove, 270, 182.5, true, 0, 0}, {K::MouseDown, 270, 182, true, 0, 0}, {K::MouseUp, 1, 2, false, 0, 0},
        {K::Wait, 0, 0, true, 0, 0},            {K::KeyDown, 0, 0, true, 9, 0},       {K::KeyUp, 0, 0, true, 65, u'a'},
        {K::KeyDown, 0, 0, true, 32, u' '},     {K::KeyDown, 0, 0, true, 222, u'"'},  {K::TextEditing, 0, 0, true, 0, 0},
        {K::TextEditing, 0, 0, true, 0, 0},
    };
    // The count is checked first so that the loop below cannot index past the events.
    ASSERT_EQ(s.events().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const swf::InputEvent& e = s.events()[i];
        const Expected& x = expected[i];
        EXPECT_EQ(e.kind, x.kind) << i;
        EXPECT_EQ(e.x, x.x) << i;
        EXPECT_EQ(e.y, x.y) << i;
        EXPECT_EQ(e.leftButton, x.left) << i;
        EXPECT_EQ(e.keyCode, x.keyCode) << i;
        EXPECT_EQ(e.character, x.character) << i;
    }
}

TEST(InputScript, refusesWhatItCannotReadAndSaysWhere) {
    // Errors name the event by its place in the list, counting from 1, so the bare 3 in second
    // place is event 2.
    const std::pair<const char*, const char*> cases[] = {
        {"[{\"type\": \"Wait\"}", "not JSON at offset"},
        {"{\"type\": \"Wait\"}", "not a list of events"},
        {"[{\"type\": \"Wait\"}, 3]", "event 2: not an object"},
        {"[{\"type\": \"Jump\"}]", "event 1: unknown event type \"Jump\""},
        {"[{\"type\": \"MouseMove\"}]", "event 1: \"pos\" must be [x, y]"},
        {"[{\"type\": \"MouseDown\", \"pos\": [1]}]", "event 1: \"pos\" must be [x, y]"},
        {"[{\"type\": \"KeyDown\", \"key\": \"Hyper\"}]", "event 1: unknown key \"Hyper\""},
    };
    for (const auto& [json, message] : cases) {
        QString error;
        const swf::InputScript s = swf::InputScript::parse(json, &error);
        EXPECT_TRUE(error.startsWith(QLatin1String(message))) << json << " -> " << error.toStdString();
        // A refused script keeps no events, even when the events before the bad one were valid.
        EXPECT_TRUE(s.events().empty()) << json;
    }
    QString error;
    // A file that cannot be read gives an error starting with its path.
    swf::InputScript::load(QStringLiteral("/nonexistent/input.json"), &error);
    EXPECT_TRUE(error.startsWith(QLatin1String("/nonexistent/input.json: "))) << error.toStdString();
}

// A button whose press appends to `log`: each step between two Waits reaches the movie whole.
TEST(InputScript, feedsOneStepAtATime) {
    // Shape 1 is 1000 twips square, which is 50 px, so the button at the origin covers (10, 10)
    // and (20, 20) but not (90, 90).
    const swf::ParseResult r = swf::SwfParser::parse(
        movie(rectangleShape(1, 0, 0, 1000, 1000, 0xff0000ff) +
                  buttonTag(2, {{15, 1}}, {{swf::ButtonCondition::Press, actionAppend("log", "p")}}) + placeTag(2, 1) +
                  doAction(actionSetVariable("log", "")) + showFrame() + endTag(),
              1));
    ASSERT_TRUE(r.movie);
    swf::Timeline timeline(r.movie);
    swf::Input input(timeline, std::make_unique<swf::ShapeHitTest>());
    QString error;
    swf::InputScript s = swf::InputScript::parse(R"([
        {"type": "MouseDown", "pos": [10, 10], "btn": "Left"}, {"type": "MouseUp", "pos": [10, 10], "btn": "Left"},
        {"type": "MouseDown", "pos": [10, 10], "btn": "Right"}, {"type": "Wait"},
        {"type": "MouseDown", "pos": [20, 20], "btn": "Left"}, {"type": "Wait"},
        {"type": "MouseUp", "pos": [90, 90], "btn": "Left"}
    ])",
                                                 &error);
    ASSERT_EQ(error, QString());
    QStringList logs;
    // Each playStep feeds the events up to the next Wait, or to the end. In the first step the
    // left button presses and releases, giving p, and the right-button press adds nothing. The
    // second step presses again, giving pp. The third releases off the button and adds nothing.
    // The timeline never advances: the button's actions run within playStep.
    while (!s.atEnd()) {
        s.playStep(input);
        logs << rootVariable(timeline, QStringLiteral("log"));
    }
    EXPECT_EQ(logs, QStringList({"p", "pp", "pp"})) << "the right button presses nothing";
}

// Requiring files > 0 makes an empty or misplaced corpus fail rather than pass with nothing read.
TEST(InputScript, readsEveryRecordingOfTheSharedCorpus) {
    const QString root = QStringLiteral(SHARED_DATA_DIR "/swf/peer-suite");
    if (!QFile::exists(root)) GTEST_SKIP() << "SKIPPED: no shared corpus at " << root.toStdString();
    int files = 0;
    for (QDirIterator it(root, {QStringLiteral("input.json")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QString error;
        const swf::InputScript s = swf::InputScript::load(it.next(), &error);
        EXPECT_EQ(error, QString());
        EXPECT_FALSE(s.events().empty()) << it.filePath().toStdString();
        ++files;
    }
    EXPECT_GT(files, 0);
}

// Each recorded movie with its recording, frame by frame as its test runs it: nothing breaks,
// whatever the movie's scripts do to the buttons under the mouse.
TEST(InputScript, everyRecordedCorpusMoviePlaysItsRecording) {
    const QString root = QStringLiteral(SHARED_DATA_DIR "/swf/peer-suite");
    if (!QFile::exists(root)) GTEST_SKIP() << "SKIPPED: no shared corpus at " << root.toStdString();
    int played = 0;
    for (QDirIterator it(root, {QStringLiteral("input.json")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString folder = QFileInfo(it.next()).path();
        // Folders whose movie does not parse are passed over; their recordings were still read by
        // the test above.
        const swf::ParseResult r = swf::SwfParser::parseFile(folder + QStringLiteral("/test.swf"));
        if (!r.movie) continue;
        QFile toml(folder + QStringLiteral("/test.toml"));
        ASSERT_TRUE(toml.open(QIODevice::ReadOnly));
        // The frame count comes from num_frames or num_ticks in test.toml, capped at 600 and taken
        // as 1 when neither is present: num_frames = 1200 plays 600 frames.
        const auto frames = QRegularExpression(QStringLiteral("num_(frames|ticks)\\s*=\\s*(\\d+)")).match(QString::fromUtf8(toml.readAll()));
        QString error;
        swf::InputScript script = swf::InputScript::load(it.filePath(), &error);
        swf::Timeline timeline(r.movie);
        swf::Input input(timeline, std::make_unique<swf::ShapeHitTest>());
        // Advancing comes before the input step, so each step meets the frame that the movie's
        // scripts have just set up.
        for (int f = 0, n = frames.hasMatch() ? std::min(frames.captured(2).toInt(), 600) : 1; f < n; ++f) {
            timeline.advance();
            script.playStep(input);
        }
        ++played;
    }
    // More than 30 movies must play, so a mostly unparsable corpus fails.
    EXPECT_GT(played, 30);
}
