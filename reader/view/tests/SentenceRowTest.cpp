// The sentence row: where cells go, when the row is full, what each line draws.
#include "ViewFixture.h"
#include "reader/view/PageShow.h"
#include "reader/view/PictureArea.h"
#include "reader/view/Twips.h"
#include "reader/view/clsStringPrint.h"
#include "reader/view/ctlSentence.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Pixel rows of the drawing area for a band of twips.
int pixelRow(const ctlSentence& row, double twipsY) { return twips::toPixels(twipsY, &row); }

}  // namespace

// Under drawingSettings a first word sits at left 100 and a mark that opens a row sits at 320.
// Each later cell's left is worked out from the cells already placed.
TEST(ctlSentence, FirstWordAndLeadingMarkStartAtTheirMarginsAndCellsFollow) {
    clsNovelValue v = drawingSettings();
    ctlSentence words(&v), marks(&v);
    ASSERT_TRUE(words.AddWord(storyWord(QStringLiteral("cat"))));
    ASSERT_TRUE(words.AddPunctuation(mark(u',')));
    ASSERT_TRUE(words.AddWord(storyWord(QStringLiteral("dog"))));
    // c is read only after all three adds, so index 0 is "cat", 1 is the comma and 2 is "dog", in
    // the order they were added.
    const auto& c = words.cells();
    EXPECT_EQ(c[0].left, 100);
    EXPECT_TRUE(c[0].bIsWord);
    // A mark follows the word itself, without the word space, and is stored 20 twips right of
    // where it is drawn; the next word starts a word space after the widest line before it.
    EXPECT_EQ(c[1].left, c[0].left + c[0].textWidth + 20);
    EXPECT_FALSE(c[1].bIsWord);
    // The next word starts a word space after whichever earlier cell reaches furthest right. For
    // example, if "cat" ends at 400 and the comma at 380, then "dog" starts at max(400, 380) + 150
    // = 550.
    EXPECT_EQ(c[2].left, std::max(c[0].left + c[0].Width, c[1].left + c[1].Width) + 150);

    // This is a separate row, so the quote mark is its first cell and opens the row.
    ASSERT_TRUE(marks.AddPunctuation(mark(u'"')));
    // A leading mark starts at 320, not at the 100 a leading word gets.
    EXPECT_EQ(marks.cells()[0].left, 320);
}

// A cell is as wide as its widest line, so nothing is cut and neighbours never run together.
TEST(ctlSentence, ACellIsAsWideAsItsWidestLine) {
    // Each case makes a different line the widest: the English, the transcription, the meaning, or
    // a meaning so long that it is shown shortened with an ellipsis. shownChinese is what textOf
    // must return.
    const struct {
        const char* name;
        QString english, abc, chinese, shownChinese;
    } cases[] = {
        {"the word", QStringLiteral("extraordinarily"), QStringLiteral("ɪk"), QStringLiteral("非常"), QStringLiteral("非常")},
        {"the transcription", QStringLiteral("Mr."), QStringLiteral("ˈmistə(r)"), QStringLiteral("先生"), QStringLiteral("先生")},
        {"the meaning", QStringLiteral("a"), QStringLiteral("ə"), QStringLiteral("真正的，确实的"), QStringLiteral("真正的，确实的")},
        {"a shortened meaning", QStringLiteral("a"), QStringLiteral("ə"), QStringLiteral("真正的，确实的，实际上的，真实的"),
         QStringLiteral("真正的，确实的…")},
    };
    for (const auto& c : cases) {
        clsNovelValue v = drawingSettings();
        ctlSentence row(&v);
        ASSERT_TRUE(row.AddWord(storyWord(c.english, c.abc, c.chinese)));
        // The second word is only there so that the gap after cell 0 can be checked at the end of
        // the loop.
        ASSERT_TRUE(row.AddWord(storyWord(QStringLiteral("next"), QStringLiteral("nekst"), QStringLiteral("下一个"))));
        const clsNovelWord& cell = row.cells()[0];
        // textOf gives the strings the cell actually draws. For the last case its meaning differs
        // from the stored Chinese.
        const ctlSentence::CellText text = row.textOf(cell);
        EXPECT_EQ(text.meaning, c.shownChinese) << c.name;
        EXPECT_EQ(text.phonetic, c.abc) << c.name;
        // The measuring printer draws on the row's own area, so its widths are in the same units
        // as the cell's Width.
        clsStringPrint measure(false);
        measure.setMyDevice(row.getViewControl());
        // A line counts as wide as the larger of two measurements, the second with 30 added. With
        // getStringWidth 500 and TextWidth 480 the result is max(500, 510) = 510.
        const auto width = [&](const QString& font, int size, const QString& line) {
            measure.setFontName(font);
            measure.setFontSize(size);
            return std::max<double>(measure.getStringWidth(line), measure.TextWidth(line) + 30);
        };
        // The minus 1 allows one unit of rounding between the measured double and the stored
        // Width.
        EXPECT_GE(cell.Width, width(v.sEnglishFontName, v.iEnglishFontSize, text.english) - 1) << c.name;
        // The meaning and the transcription are each measured in their own font, one point below
        // the English size.
        EXPECT_GE(cell.Width, width(v.sChineseFontName, v.iEnglishFontSize - 1, text.meaning) - 1) << c.name;
        EXPECT_GE(cell.Width, width(ctlSentence::phoneticFont, v.iEnglishFontSize - 1, text.phonetic) - 1) << c.name;
        // However wide cell 0 turned out, the next cell starts at least a full word space past its
        // right edge.
        EXPECT_GE(row.cells()[1].left, cell.left + cell.Width + v.iWordSpearWidth) << c.name;
    }
}

TEST(ctlSentence, AWordThatDoesNotFitLeavesTheRowFullAndUntouched) {
    clsNovelValue v = drawingSettings();
    ctlSentence row(&v);
    // A row width of 3000 twips leaves room for "short" but not for the 60-letter word that
    // follows.
    row.setRowWidth(3000);
    ASSERT_TRUE(row.AddWord(storyWord(QStringLiteral("short"))));
    const QString wide(60, u'w');
    // A refused add returns false, marks the row full and places no cell.
    EXPECT_FALSE(row.AddWord(storyWord(wide)));
    EXPECT_TRUE(row.IsFull());
    EXPECT_EQ(row.cells().size(), 1u);
    // The next attempt starts afresh, and a word too wide for any row never fits.
    EXPECT_TRUE(row.AddWord(storyWord(QStringLiteral("a"))));
    // The full state holds only until the next add: a short word that fits clears it.
    EXPECT_FALSE(row.IsFull());
    // An empty row refuses the wide word too, so the refusal does not come from the first word's
    // room.
    ctlSentence empty(&v);
    empty.setRowWidth(3000);
    EXPECT_FALSE(empty.AddWord(storyWord(wide)));
    EXPECT_TRUE(empty.cells().empty());
    // A mark that does not fit reports the row full too.
    ctlSentence marks(&v);
    // A leading mark starts at 320, so this 400-wide row leaves it at most 80 twips, too little
    // for a W.
    marks.setRowWidth(400);
    EXPECT_FALSE(marks.AddPunctuation(mark(u'W')));
    EXPECT_TRUE(marks.IsFull());
}

// The cases cover all four combinations of the two hide settings. chinese and phonetic say whether
// that band should hold ink.
TEST(ctlSentence, DisplaySettingsDecideWhichLinesAreDrawn) {
    const struct {
        bool hideChinese, hidePron;
        bool chinese, phonetic;
    } cases[] = {{false, false, true, true}, {true, false, false, true}, {false, true, true, false}, {true, true, false, false}};
    for (const auto& c : cases) {
        clsNovelValue v = drawingSettings();
        v.bHideChinese = c.hideChinese;
        v.bHidePron = c.hidePron;
        ctlSentence row(&v);
        ASSERT_TRUE(row.AddWord(storyWord(QStringLiteral("cat"))));
        const QImage image = row.getViewControl()->image();
        // Bands are given in twips and converted to pixel rows: English in 40–270, meaning in
        // 330–470, transcription from 480 to the bottom. Only blue pixels count for the
        // transcription.
        const auto english = inkRows(image, pixelRow(row, 40), pixelRow(row, 270), anyInk);
        const auto chinese = inkRows(image, pixelRow(row, 330), pixelRow(row, 470), anyInk);
        const auto phonetic = inkRows(image, pixelRow(row, 480), image.height(), blueInk);
        // which labels a failure by the two flags, for example "10" for Chinese hidden and
        // transcription shown.
        const std::string which = std::to_string(c.hideChinese) + std::to_string(c.hidePron);
        EXPECT_GE(english.first, 0) << which;
        EXPECT_EQ(chinese.first >= 0, c.chinese) << which;
        EXPECT_EQ(phonetic.first >= 0, c.phonetic) << which;
        EXPECT_EQ(row.cells()[0].left, 100) << which;  // positions do not depend on what is shown
    }
}

TEST(ctlSentence, AnOccurrenceCanHideItsOwnMeaning) {
    clsNovelValue v = drawingSettings();
    // Two occurrences that hide their meaning line for different reasons: "the" from the start,
    // and "cat" through bUseEnglish.
    auto the = storyWord(QStringLiteral("the"));  // hidden from the start
    auto english = storyWord(QStringLiteral("cat"));
    english->bUseEnglish = true;
    for (const auto& word : {the, english}) {
        ctlSentence row(&v);
        ASSERT_TRUE(row.AddWord(word));
        // Pass 0 checks the drawing made while filling; pass 1 checks it after Refsh has redrawn
        // it. Both paths must leave the meaning band blank.
        for (int pass = 0; pass < 2; ++pass) {
            const QImage image = row.getViewControl()->image();
            EXPECT_EQ(inkRows(image, twips::toPixels(330, &row), twips::toPixels(470, &row), anyInk).first, -1)
                << word->English().toStdString() << " pass " << pass;
            // Only the meaning is hidden; the blue transcription must still be drawn somewhere.
            EXPECT_GE(inkRows(image, 0, image.height(), blueInk).first, 0);
            row.Refsh();
        }
    }
}

TEST(ctlSentence, UpperAndLowerCaseChangeTheMeasuredWidth) {
    clsNovelValue v = drawingSettings();
    qint16 widths[3];
    // enEnglishStyle values 0, 1 and 2 are measured on the mixed-case word "Wide". Style 1 must
    // come out wider than style 0, and style 2 narrower.
    for (qint16 style = 0; style < 3; ++style) {
        v.enEnglishStyle = style;
        ctlSentence row(&v);
        ASSERT_TRUE(row.AddWord(storyWord(QStringLiteral("Wide"))));
        widths[style] = row.cells()[0].Width;
    }
    EXPECT_GT(widths[1], widths[0]);
    EXPECT_LT(widths[2], widths[0]);
}

// Fills a row, then changes a setting and redraws. The redraw must reuse the stored positions
// rather than lay the row out again.
TEST(ctlSentence, ARedrawnRowLooksExactlyAsWhenItWasFilled) {
    clsNovelValue v = drawingSettings();
    ctlSentence row(&v);
    ASSERT_TRUE(row.AddWord(storyWord(QStringLiteral("Mr."), QStringLiteral("ˈmistə(r)"), QStringLiteral("先生"))));
    ASSERT_TRUE(row.AddPunctuation(mark(u',')));
    ASSERT_TRUE(row.AddWord(storyWord(QStringLiteral("dog"), QStringLiteral("dɒɡ"), QStringLiteral("狗"))));
    // A copy of the cells, so they can be compared after Refsh.
    const auto cellsBefore = row.cells();
    const QImage filled = row.getViewControl()->image();
    // A wider word space afterwards moves nothing already placed.
    v.iWordSpearWidth = 400;
    // Even with the wider word space, the redrawn image must equal the filled one pixel for pixel.
    row.Refsh();
    EXPECT_EQ(row.getViewControl()->image(), filled);
    ASSERT_EQ(row.cells().size(), cellsBefore.size());
    for (size_t i = 0; i < cellsBefore.size(); ++i) EXPECT_EQ(row.cells()[i].left, cellsBefore[i].left);
}

TEST(ctlSentence, HoverHighlightsTheWordOnceAndTheLabelReopensIt) {
    clsNovelValue v = drawingSettings();
    ctlSentence row(&v);
    row.resize(row.size());
    row.show();
    auto cat = storyWord(QStringLiteral("cat")), dog = storyWord(QStringLiteral("dog"));
    ASSERT_TRUE(row.AddWord(cat));
    ASSERT_TRUE(row.AddWord(dog));
    // Each MouseMoveWord carries the word under the pointer (or null) and that cell's left, in
    // that order.
    QSignalSpy moves(&row, &ctlSentence::MouseMoveWord);
    PictureArea* area = row.getViewControl();
    // Turns a twips position into a pixel point on the drawing area.
    const auto at = [&](double x, double y) { return QPoint(twips::toPixels(x, &row), twips::toPixels(y, &row)); };
    const qint32 dogLeft = row.cells()[1].left;
    // 40 twips inside dog's left edge, at height 120 within the English band.
    QTest::mouseMove(area, at(dogLeft + 40, 120));
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0][0].value<clsStoryWord*>(), dog.get());
    EXPECT_EQ(moves[0][1].toInt(), dogLeft);
    // hoverIndex counts cells from 1, so the second cell gives 2; 0 means nothing is highlighted.
    EXPECT_EQ(row.hoverIndex(), 2);
    // The row's QLabel child is the highlight laid over the hovered word.
    QLabel* label = row.findChild<QLabel*>();
    ASSERT_TRUE(label && label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("dog"));
    // The same word again raises nothing; empty space raises "no word" and keeps the highlight.
    QTest::mouseMove(area, at(dogLeft + 60, 130));
    // A second move over "dog" raises no new signal.
    EXPECT_EQ(moves.size(), 1);
    // 200 twips short of the row's end is past the last cell, so no word lies there.
    QTest::mouseMove(area, at(row.rowWidth() - 200, 120));
    ASSERT_EQ(moves.size(), 2);
    EXPECT_EQ(moves[1][0].value<clsStoryWord*>(), nullptr);
    EXPECT_EQ(row.hoverIndex(), 2);
    // Clicking the highlight reopens the card for its word.
    QTest::mouseClick(label, Qt::LeftButton);
    // Clicking the label raises MouseMoveWord once more, again for "dog".
    ASSERT_EQ(moves.size(), 3);
    EXPECT_EQ(moves[2][0].value<clsStoryWord*>(), dog.get());
    // HideActive hides the label and clears the hover index to 0.
    row.HideActive();
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(row.hoverIndex(), 0);
}

TEST(ctlSentence, RightButtonReleasedOnTheDrawingAreaIsReported) {
    clsNovelValue v = drawingSettings();
    ctlSentence row(&v);
    row.show();
    QSignalSpy clicks(&row, &ctlSentence::WorkAreaMouseRightClick);
    // The click lands at pixel (20, 10) on a row with no cells; the signal is still raised, once.
    QTest::mouseClick(row.getViewControl(), Qt::RightButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks.size(), 1);
}
