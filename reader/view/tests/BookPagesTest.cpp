// Every page of both novels with the default dictionary, each occurrence with the meaning that
// fits its use: no line of a cell is cut, and no cell runs into its neighbour.
#include "dictserver/interface/InProcessServer.h"
#include "reader/app/HardWrap.h"
#include "reader/app/TextInput.h"
#include "reader/client/clsSearchWord.h"
#include "reader/core/clsDocument.h"
#include "reader/core/clsFileExp.h"
#include "reader/view/PageShow.h"
#include "reader/view/ctlSentence.h"
#include "reader/view/ctlTarnlow.h"
#include "shared/fonts/PhoneticFont.h"
#include "wordclass/Tagger.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

const QString kProgramDir = QStringLiteral(PROGRAM_DIR);

// Brackets in `text` open and close in pairs.
bool balanced(const QString& text) {
    // Each opening bracket, half- or full-width, adds one to the depth and each closing one takes
    // one away. A closer that comes before its opener returns false at once, so ")(" fails
    // although the counts match. The kinds are not paired: "(]" passes. "[n. 于健康有益；卫生" ends at
    // depth 1 and fails.
    int depth = 0;
    for (QChar c : text) {
        if (QStringLiteral("(（[【").contains(c)) ++depth;
        else if (QStringLiteral(")）]】").contains(c) && --depth < 0) return false;
    }
    return depth == 0;
}

class BookPages : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(BookPages, NoLineIsCutAndNoCellRunsIntoTheNext) {
    // The test skips before any dictionary is started when the tagger's file is not in the
    // program's Word folder.
    if (!QFile::exists(kProgramDir + QStringLiteral("/Word/") + wordclass::Tagger::fileName()))
        GTEST_SKIP() << "the default dictionary is missing: run scripts/setup.sh";
    phoneticfont::load(kProgramDir);
    clsSearchWord::Hooks hooks;
    // The dictionary's server is run inside the test process from the program folder. A failed
    // start is reported as a test failure.
    hooks.createServer = [](QString&) -> std::unique_ptr<ServerObject> { return InProcessServer::start(kProgramDir); };
    hooks.terminate = [](int) { ADD_FAILURE() << "the dictionary did not start"; };
    clsSearchWord search(hooks);
    search.Start();
    QString text, error;
    ASSERT_TRUE(textinput::readText(QStringLiteral(SHARED_DATA_DIR "/books/") + QLatin1String(GetParam()), text, error));
    auto tagger = wordclass::Tagger::load(kProgramDir + QStringLiteral("/Word/") + wordclass::Tagger::fileName(), error);
    ASSERT_TRUE(tagger) << error.toStdString();
    clsDocument doc;
    doc.setDictionary(&search);
    doc.setTagger(&*tagger);
    // The text is reflowed before the document splits it into words, and the words are matched to
    // meanings before paging.
    text = textinput::reflowed(text);
    doc.ProcessFiletoWord(text);
    doc.MatchEnglish(true);

    clsNovelValue settings = drawingSettings();
    ctlTarnlow view(&settings);
    view.oDocument = &doc;
    // The view must be shown and exposed before measuring, because the measuring surface draws on
    // the view's page area.
    view.resize(1366, 768);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    clsStringPrint measure(false);
    measure.setMyDevice(view.pageArea());
    // An empty line measures 0, so a cell without a transcription or a meaning never fails on it.
    // Otherwise the line's width is the larger of the two measures. A line whose TextWidth is 500
    // twips must fit at least 530.
    const auto width = [&](const QString& font, int size, const QString& line) {
        if (line.isEmpty()) return 0.0;
        measure.setFontName(font);
        measure.setFontSize(size);
        return std::max<double>(measure.getStringWidth(line), measure.TextWidth(line) + 30);
    };

    clsFileExp pager;
    pager.Init(&doc);
    QString pageText;
    int pages = 0, shortened = 0, failures = 0;
    // Paging stops when the exporter returns no page or an empty one.
    while (auto page = pager.getNextWordList(pageText)) {
        if (page->empty()) break;
        showPage(view, *page, ++pages);
        // After 20 failures the rows are no longer checked, and the outer loop stops too, which
        // keeps the report short.
        for (int r = 0; r < view.rowCount() && failures < 20; ++r) {
            const ctlSentence& row = *view.row(r);
            double right = 0;
            for (const clsNovelWord& cell : row.cells()) {
                const ctlSentence::CellText lines = row.textOf(cell);
                const QString where = QStringLiteral("page %1 row %2 \"%3\"").arg(pages).arg(r).arg(lines.english);
                // The meaning and the transcription are drawn one point smaller than the English,
                // so they are measured at that size.
                const double widest = std::max({width(settings.sEnglishFontName, settings.iEnglishFontSize, lines.english),
                                                width(settings.sChineseFontName, settings.iEnglishFontSize - 1, lines.meaning),
                                                width(ctlSentence::phoneticFont, settings.iEnglishFontSize - 1, lines.phonetic)});
                // One twip of slack absorbs rounding between the cell's width and the measure.
                if (cell.Width + 1 < widest) ++failures, ADD_FAILURE() << where.toStdString() << ": a line is wider than its cell";
                // `right` is the farthest right edge of the cells before this one in the row. Only
                // word cells must keep a gap of at least iWordSpearWidth. The row's first cell is
                // skipped while `right` is 0.
                if (cell.bIsWord && right > 0 && cell.left < right + settings.iWordSpearWidth)
                    ++failures, ADD_FAILURE() << where.toStdString() << ": starts inside the cell before it";
                // The full first meaning of the occurrence, as shown under the same hide setting.
                // Cells without a story word compare against an empty string.
                const QString whole = cell.storyWord() ? cell.storyWord()->FirstChinese(settings.bHideCX) : QString();
                // A few source meanings open a bracket they never close ("[n. 于健康有益；卫生").
                if (!balanced(lines.meaning) && balanced(whole))
                    ++failures, ADD_FAILURE() << where.toStdString() << ": cut inside a bracket";
                // A meaning that differs from the full one must be a shortening. Take "adj. 健康的"
                // shown as "adj. 健…": the text before the ellipsis, "adj. 健", must start the full
                // meaning.
                if (!lines.meaning.isEmpty() && lines.meaning != whole) {
                    ++shortened;
                    const QString kept = lines.meaning.chopped(1);
                    if (!lines.meaning.endsWith(u'…') || !whole.startsWith(kept))
                        ++failures, ADD_FAILURE() << where.toStdString() << ": \"" << lines.meaning.toStdString()
                                                  << "\" is not a shortening of \"" << whole.toStdString() << '"';
                }
                right = std::max(right, double(cell.left + cell.Width));
            }
            // A row may run up to 160 twips past its width before it counts as running off the
            // page.
            if (right > row.rowWidth() + 160) ++failures, ADD_FAILURE() << "page " << pages << " row " << r << " runs off the page";
        }
        if (failures >= 20) break;
    }
    // Each novel must give more than 50 pages. The page and shortening counts are kept as test
    // properties.
    EXPECT_GT(pages, 50);
    RecordProperty("pages", pages);
    RecordProperty("shortened", shortened);
}

// Each case is named by the first five letters of its file: "pride" and "alice".
INSTANTIATE_TEST_SUITE_P(Novels, BookPages, ::testing::Values("pride-and-prejudice.txt", "alice-in-wonderland.txt"),
                         [](const auto& info) { return std::string(info.param).substr(0, 5); });
