// A search: its choices read from the tool bar, its result read in batches and shown in the
// tree, the grid and the report.
#include "browser/frmQDXMain.h"

#include "browser/Quenscope.h"
#include "browser/ReportBrowser.h"
#include "browser/ResultTree.h"
#include "browser/WordGridModel.h"
#include "browser/ctlSearch.h"
#include "common/TextRules.h"
#include "reader/client/clsSearchWord.h"
#include "reader/client/clsWordCollection.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace {

// Indexed by match code 0 to 3: a code is its key's position here.
const char* const kMatchKeys[] = {"equ", "leftinclude", "rightinclude", "include"};

}  // namespace

int frmQDXMain::matchCode() const {
    // Codes 3 down to 1 are checked. When none of those buttons is pressed the result is 0, the
    // "equ" match.
    for (int code = 3; code >= 1; --code)
        if (actions_.value(QLatin1String(kMatchKeys[code]))->isChecked()) return code;
    return 0;
}

void frmQDXMain::setMatchCode(int code) { actions_.value(QLatin1String(kMatchKeys[code]))->setChecked(true); }

int frmQDXMain::languageCode(const QString& text) const {
    // A single-byte character of the code page (ASCII) starts an English search.
    const auto detect = [&] { return !text.isEmpty() && text.at(0).unicode() < 0x80 ? 1 : 0; };
    if (actions_.value(QStringLiteral("autocheck"))->isChecked()) return detect();
    if (actions_.value(QStringLiteral("engtoch"))->isChecked()) return 1;
    if (actions_.value(QStringLiteral("chtoeng"))->isChecked()) return 0;
    // With no language button pressed, automatic checking is pressed and then used.
    actions_.value(QStringLiteral("autocheck"))->setChecked(true);
    return detect();
}

bool frmQDXMain::ensureDictionary() {
    // It reconnects only after the server was lost. A fresh connection fills the lesson tree if it
    // is still empty.
    if (!program_.serverLost()) return true;
    status(QStringLiteral("Connect Dictionary Server Now ..."));
    QString why;
    if (program_.connectDictionary(why)) {
        if (TreeB->topLevelItemCount() == 0) FillLessonTree();
        return true;
    }
    status(QStringLiteral("词典服务程序无法连接: ") + why);
    return false;
}

void frmQDXMain::Search() {
    // No path returns early, so the wait cursor set here is restored at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SSTab2->setCurrentIndex(0);
    SSTab1->setCurrentIndex(0);
    const QString text = common::trimSpaces(search_->Text()).left(ctlSearch::MaxLength);
    myWeb->loadPage(QStringLiteral("Blank.htm"));
    bool searched = false;
    if (!text.isEmpty() && ensureDictionary()) {
        const int language = languageCode(text);
        TreeA->clearResult();
        // A result still being read is dropped whole: no view keeps a part of it.
        if (searchPending()) {
            batches_->stop();
            if (grid_->list() == current_) ResetGrid();
            current_.reset();
        }
        status(QStringLiteral("Search Data Now ..."));
        const int match = matchCode();
        // Writing the code back presses a match button even when none was pressed, so the bar
        // shows the match used.
        setMatchCode(match);
        search_->remember(text);
        std::unique_ptr<clsWordCollection> result = program_.search().BeginSearch(text, language, match, 0);
        // Only firstBatch_ words are read now; the timer started below reads the rest.
        if (result) result->LoadBatch(firstBatch_);
        // Tested before the result is used, so an empty answer from a dropped server does not
        // replace current_.
        if (program_.serverLost()) {
            // The answers of a server that went away are empty, not a result: say so instead.
            status(QStringLiteral("词典服务程序已断开, 下次查询时重新连接."));
        } else if (result) {
            current_ = std::move(result);
            RefreshResults(true);
            // If the result is not read whole, the timer takes over and the status still says
            // searching; readBatch writes the final line.
            searched = current_->Loaded();
            if (!searched) {
                batches_->start();
                status(QStringLiteral("Search Data Now ..."));
            }
        }
    }
    if (searched || text.isEmpty()) status(QStringLiteral("Search And Refsh Ok."));
    QApplication::restoreOverrideCursor();
}

bool frmQDXMain::searchPending() const { return current_ && !current_->Loaded(); }

void frmQDXMain::setSearchBatches(int first, int later) {
    // Clamped to at least 1, so each pass reads something: setSearchBatches(0, -5) gives 1 and 1.
    firstBatch_ = std::max(1, first);
    laterBatch_ = std::max(1, later);
}

void frmQDXMain::readBatch(int words) {
    if (!searchPending()) return batches_->stop();
    current_->LoadBatch(words);
    // A lost server stops the timer. The result stays pending until the next Search drops it.
    if (program_.serverLost()) {
        batches_->stop();
        status(QStringLiteral("词典服务程序已断开, 下次查询时重新连接."));
        return;
    }
    // Each view grows with the new words; the grid does so only while it shows this result.
    TreeA->addRoots();
    if (grid_->list() == current_) grid_->listGrew();
    myWeb->listGrew();
    if (current_->Loaded()) {
        batches_->stop();
        finishSearch();
        status(QStringLiteral("Search And Refsh Ok."));
    }
}

void frmQDXMain::completeSearch() {
    while (searchPending() && !program_.serverLost()) readBatch(current_->DistinctCount());
}

// What only the whole result can give: the number of pairings, the order chosen for the grid.
void frmQDXMain::finishSearch() {
    myWeb->settle(QString::number(current_->Count()));
    // A result with Count() below 1 leaves no roots in the tree.
    if (current_->Count() < 1) TreeA->clearResult();
    // Sorting waits until here because it reads the whole list. Index 0 with ascending skips it.
    if (grid_->list() == current_ && (combSort->currentIndex() != 0 || descending_->isChecked())) SortGrid();
}

void frmQDXMain::RefreshResults(bool rebuildTree) {
    status(QStringLiteral("Refsh Data Now ..."));
    if (current_) {
        // While the result is still being read, the report gets PendingCount as its count text;
        // finishSearch later settles it with Count().
        myWeb->writeReport(current_->QueryReportForHTML(), true,
                           current_->Loaded() ? QString() : clsWordCollection::PendingCount);
        if (rebuildTree) TreeA->rebuild(current_);
        const bool fillGrid = actions_.value(QStringLiteral("searchfillgrid"))->isChecked();
        const bool fillWeb = actions_.value(QStringLiteral("searchfillweb"))->isChecked();
        // Each of the two tool bar toggles decides whether its view is filled. The grid is reset
        // before it gets the list.
        if (fillGrid) ResetGrid();
        if (fillGrid || fillWeb) FillList(current_, fillGrid, fillWeb);
    }
    status(QStringLiteral("Refsh Data Ok."));
}

void frmQDXMain::ResetGrid() { grid_->reset(); }

void frmQDXMain::FillList(const std::shared_ptr<clsWordCollection>& list, bool fillGrid, bool fillWeb) {
    status(QStringLiteral("Fill Result Now ..."));
    if (fillGrid) {
        grid_->setList(list);
        // The order chosen stays: a new list comes in that order (once it is read whole).
        if (list->Loaded() && (combSort->currentIndex() != 0 || descending_->isChecked())) SortGrid();
    }
    if (fillWeb) myWeb->writeList(list);
    // The status is cleared only once the report has finished writing the list.
    if (!myWeb->listPending()) status(QString());
}

void frmQDXMain::SortGrid() {
    if (!grid_) return;
    if (grid_->list() == current_) completeSearch();
    // The combo box index serves as the column, both for the sort and for the header's indicator.
    grid_->sort(combSort->currentIndex(), descending_->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder);
    GridA->horizontalHeader()->setSortIndicatorShown(true);
    GridA->horizontalHeader()->setSortIndicator(combSort->currentIndex(),
                                                descending_->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder);
}
