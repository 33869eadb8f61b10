/*
 * Builds one dictionary result from pairing rows, each carrying an English id, a Chinese id, two
 * class ids and a transcription id. InitForSearch and InitForLesson take a complete MapRows.
 * InitForBatches keeps only the found ids, and LoadBatch opens rows in slices and appends them to
 * one cursor. takeRows reads each row once to build the per-English-word lesson index and prefetch
 * texts into the two caches. englishText and chineseText make one server call per cache miss.
 * Accessors move the shared cursor and its filter, so one call's position is seen by the next.
 */
#include "reader/client/clsWordCollection.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>

namespace {

const QString kPhoneticOpen = QStringLiteral("<FONT face='Kingsoft Phonetic Plain'  size=3  color=blue>");
const QString kPhoneticSpace = QStringLiteral("              /");

// Texts of ids not cached yet, fetched in one call.
void fetchMissing(LibraryObject* library, const QList<qint32>& ids, QHash<qint32, QString>& cache) {
    // Skips ids of 0 or less, ids already cached and repeats. For example, ids {5,0,5,7} with 7
    // cached give missing {5}. Nothing is fetched without a library.
    QList<qint32> missing;
    QSet<qint32> seen;
    for (qint32 id : ids)
        if (id > 0 && !cache.contains(id) && !seen.contains(id)) {
            seen.insert(id);
            missing << id;
        }
    if (missing.isEmpty() || !library) return;
    const QStringList texts = library->getValuesByFixid(missing);
    // Texts are paired with ids by position. If fewer texts come back, the remaining ids stay
    // uncached and are fetched one at a time later.
    for (qsizetype i = 0; i < missing.size() && i < texts.size(); ++i) cache.insert(missing[i], texts[i]);
}

}  // namespace

// Keeps a reference to the refs, so the DictionaryRefs (and the clsSearchWord holding them) must
// outlive the collection.
clsWordCollection::clsWordCollection(DictionaryRefs& dictionary) : dict_(dictionary) {}

// Replaces any earlier state; the found ids decide DistinctCount and the order of DistinctWord.
void clsWordCollection::InitForSearch(std::unique_ptr<MapRows> map, const QString& keyword, const QList<qint32>& ids,
                                      int language, int searchType) {
    keyword_ = keyword;
    found_ = ids;
    language_ = language;
    searchType_ = searchType;
    initialise(std::move(map));
}

// A lesson has no found ids and counts as language 0, so takeRows only reads its rows.
void clsWordCollection::InitForLesson(std::unique_ptr<MapRows> map) {
    keyword_.clear();
    found_.clear();
    language_ = 0;
    searchType_ = 0;
    initialise(std::move(map));
}

void clsWordCollection::InitForBatches(const QString& keyword, const QList<qint32>& ids, int language, int searchType) {
    keyword_ = keyword;
    found_ = ids;
    language_ = language;
    searchType_ = searchType;
    // Clears the earlier rows: the first LoadBatch builds a new cursor.
    map_.reset();
    chinese_.clear();
    english_.clear();
    lessonWords_.clear();
    lessonEntries_.clear();
    // For English the row ids are sorted and made unique, while found_ keeps the original order.
    // For example, ids {9,3,9} give rowIds_ {3,9} and found_ {9,3,9}.
    rowIds_ = ids;
    if (language == 1) {
        // The whole answer orders its rows by word id: batches of ascending ids keep that order.
        std::sort(rowIds_.begin(), rowIds_.end());
        rowIds_.erase(std::unique(rowIds_.begin(), rowIds_.end()), rowIds_.end());
    }
    rowsDone_ = rootsDone_ = 0;
    rowsTaken_ = 0;
    // An empty answer counts as loaded at once, so LoadBatch returns true without work.
    loaded_ = ids.isEmpty();
    stamp();
}

bool clsWordCollection::LoadBatch(qsizetype ids) {
    if (loaded_) return true;
    // Without a server the collection is marked loaded with nothing read, and the assignment's
    // value true is returned.
    if (!dict_.DictServer) return loaded_ = true;
    // The rows of Chinese meanings come unordered from the server: only the whole set keeps
    // the order of a single answer.
    const qsizetype take = language_ == 1 ? ids : rowIds_.size();
    const QList<qint32> batch = rowIds_.mid(rowsDone_, take);
    rowsDone_ += batch.size();
    if (!batch.isEmpty()) {
        auto map = std::make_unique<clsEC_Map>(dict_.DictServer->mapData());
        map->OpenDataBySearch(&batch, language_);
        std::unique_ptr<MapRows> more = mapRows(std::move(map));
        // Appending to one cursor lets Count and GotoLine cover every batch; takeRows then reads
        // only the rows past rowsTaken_.
        if (map_) map_->cursor().appendRows(more->cursor());
        else map_ = std::move(more);
    }
    // Found ids for text prefetching advance by the same count as the rows.
    const QList<qint32> roots = found_.mid(rootsDone_, take);
    rootsDone_ += roots.size();
    takeRows(roots);
    loaded_ = rowsDone_ >= rowIds_.size() && rootsDone_ >= found_.size();
    if (map_) map_->cursor().moveFirst();
    return loaded_;
}

// A full load: loaded_ is true at once, and rowsTaken_ 0 makes takeRows read every row.
void clsWordCollection::initialise(std::unique_ptr<MapRows> map) {
    map_ = std::move(map);
    chinese_.clear();
    english_.clear();
    lessonWords_.clear();
    lessonEntries_.clear();
    rowIds_.clear();
    loaded_ = true;
    rowsTaken_ = 0;
    takeRows(found_);
    stamp();
}

void clsWordCollection::takeRows(const QList<qint32>& found) {
    const long from = rowsTaken_;
    QList<qint32> eids, cids;
    (language_ == 1 ? eids : cids) = found;
    RecordCursor* cursor = map_ ? &map_->cursor() : nullptr;
    if (cursor && cursor->Count() > from) {
        RecordCursor& rows = *cursor;
        // Clears any OnlyThisWord filter so that no row is skipped; the filter stays cleared
        // afterwards.
        rows.setFilter(QString());
        for (bool more = rows.GotoLine(from + 1); more; more = rows.moveNext()) {
            const qint32 eid = map_->Eid();
            // Only ids above 0 enter the lesson index. An English id's first row fixes its
            // transcription and its place in lessonWords_, and later rows only add meanings.
            if (eid > 0) {
                auto entry = lessonEntries_.find(eid);
                if (entry == lessonEntries_.end()) {
                    lessonWords_ << eid;
                    entry = lessonEntries_.insert(eid, LessonEntry{{}, map_->PronID()});
                }
                entry->cids << map_->Cid();
            }
            eids << eid;
            cids << map_->Cid();
        }
        rows.moveFirst();
        // Updated only when new rows existed; the next call starts after this count.
        rowsTaken_ = rows.Count();
    }
    // Every text the rows can ask for, in two calls instead of one per row.
    fetchMissing(dict_.EnglishLib.get(), eids, english_);
    fetchMissing(dict_.ChineseLib.get(), cids, chinese_);
}

void clsWordCollection::stamp() {
    const QDateTime now = QDateTime::currentDateTime();
    // Year, month, day, hour, second, day: the stamp's own pattern.
    key_ = QStringLiteral("%1-%2-%3 %4:%5:%3")
               .arg(now.toString(QStringLiteral("yyyy")), now.toString(QStringLiteral("MM")),
                    now.toString(QStringLiteral("dd")), now.toString(QStringLiteral("hh")),
                    now.toString(QStringLiteral("ss")));
}

QString clsWordCollection::englishText(qint32 id) {
    // Ids of 0 or less never reach the server. A miss costs one call, and even an empty answer is
    // cached so it is not asked for again.
    if (id <= 0) return {};
    auto it = english_.constFind(id);
    if (it != english_.constEnd()) return *it;
    const QString text = dict_.EnglishLib ? dict_.EnglishLib->getValueByFixid(id) : QString();
    english_.insert(id, text);
    return text;
}

QString clsWordCollection::chineseText(qint32 id) {
    if (id <= 0) return {};
    auto it = chinese_.constFind(id);
    if (it != chinese_.constEnd()) return *it;
    const QString text = dict_.ChineseLib ? dict_.ChineseLib->getValueByFixid(id) : QString();
    chinese_.insert(id, text);
    return text;
}

// The code tables are read on first use through DictionaryRefs and shared by every collection on
// it.
QString clsWordCollection::classAbbreviation(qint32 cxa) { return dict_.codeTexts().classAbbreviation.value(cxa); }
QString clsWordCollection::classB(qint32 cxb) { return dict_.codeTexts().classB.value(cxb); }

QString clsWordCollection::transcription(qint32 pronId) {
    return pronId > 0 ? dict_.codeTexts().transcription.value(pronId) : QString();
}

qint32 clsWordCollection::Count() { return map_ ? qint32(map_->cursor().Count()) : 0; }
void clsWordCollection::MoveFirst() { if (map_) map_->cursor().moveFirst(); }
void clsWordCollection::MoveNext() { if (map_) map_->cursor().moveNext(); }
void clsWordCollection::MoveLast() { if (map_) map_->cursor().moveLast(); }

// A positive i moves the cursor to 1-based line i and leaves it there; 0 or less reads the current
// row.
qint32 clsWordCollection::EnglishGuID(qint32 i) {
    if (!hasRows(map_.get())) return 0;
    if (i > 0) map_->cursor().GotoLine(i);
    return map_->Eid();
}

qint32 clsWordCollection::ChineseGuid(qint32 i) {
    if (!hasRows(map_.get())) return 0;
    if (i > 0) map_->cursor().GotoLine(i);
    return map_->Cid();
}

// Moves the shared cursor as a side effect, like EnglishGuID.
QString clsWordCollection::English(qint32 i) { return englishText(EnglishGuID(i)); }
QString clsWordCollection::Chinese(qint32 i) { return chineseText(ChineseGuid(i)); }

QString clsWordCollection::CXA() {
    // A class id may stand for "no class" at some place in the word's order (an empty row).
    const QString abbreviation = hasRows(map_.get()) && map_->CXA() != 0 ? classAbbreviation(map_->CXA()) : QString();
    // A class whose text is t gives "[t]"; class 0, or a class with no text, gives an empty
    // string.
    return abbreviation.isEmpty() ? QString() : u'[' + abbreviation + u']';
}

QString clsWordCollection::phoneticHtml(qint32 pronId) {
    const QString abc = transcription(pronId);
    if (abc.isEmpty()) return abc;
    // The transcription is escaped and wrapped as " /<font>text</Font>/"; a missing transcription
    // gives an empty string, not an empty tag.
    return QStringLiteral(" /") + kPhoneticOpen + abc.toHtmlEscaped() + QStringLiteral("</Font>/");
}

QString clsWordCollection::getPron(MapRows* map, bool withHtml) {
    // Reads the given rows, or this collection's own when map is null.
    MapRows* rows = map ? map : map_.get();
    if (!hasRows(rows)) return {};
    return withHtml ? phoneticHtml(rows->PronID()) : transcription(rows->PronID());
}

QString clsWordCollection::DistinctWord(qint32 i) {
    // i is 1-based into found_, so a repeated found id is answered at each of its places.
    if (i < 1 || i > DistinctCount()) return {};
    return language_ == 1 ? englishText(found_[i - 1]) : chineseText(found_[i - 1]);
}

QString clsWordCollection::MapWord() {
    if (!hasRows(map_.get())) return {};
    // Gives the other side of the current pairing: an English search yields the row's Chinese
    // text, and the other way round.
    return language_ == 1 ? chineseText(map_->Cid()) : englishText(map_->Eid());
}

qint32 clsWordCollection::MapWordGuID() {
    if (!hasRows(map_.get())) return 0;
    // A language other than 0 or 1 answers 0.
    if (language_ == 1) return map_->Cid();
    if (language_ == 0) return map_->Eid();
    return 0;
}

void clsWordCollection::OnlyThisWord(qint32 i) {
    if (!map_ || i < 1 || i > DistinctCount()) return;
    const QString column = language_ == 1 ? QStringLiteral("Eid=") : QStringLiteral("Cid=");
    // Filters to the rows of found word i. For example, an English search with found_ {4,8} and i
    // 2 sets "Eid=8". The filter lasts until CancelOnlyThisWord, takeRows or MapAllExpantion
    // clears it.
    map_->cursor().setFilter(column + QString::number(found_[i - 1]));
}

void clsWordCollection::CancelOnlyThisWord() { if (map_) map_->cursor().setFilter(QString()); }

QString clsWordCollection::LessonEnglish(qint32 i) {
    if (i < 1 || i > LessonEnglishWordCount()) return {};
    // 1-based into lessonWords_, which lists English ids in order of first appearance.
    return englishText(lessonWords_[i - 1]);
}

QString clsWordCollection::LessonPron(qint32 i) {
    if (!map_ || i < 1 || i > LessonEnglishWordCount()) return {};
    // Uses the transcription fixed by the word's first row.
    return phoneticHtml(lessonEntries_.value(lessonWords_[i - 1]).pronId);
}

QString clsWordCollection::LessonChinese(qint32 i) {
    if (!map_ || i < 1 || i > LessonEnglishWordCount()) return {};
    QList<qint32> order;
    QHash<qint32, QString> longest;
    // Lists one text per distinct meaning id, in order of first appearance, joined by commas. For
    // example, cids {3,5,3} give the texts of 3 and 5.
    for (qint32 cid : lessonEntries_.value(lessonWords_[i - 1]).cids) {
        if (cid <= 0) continue;
        const QString text = chineseText(cid);
        if (!longest.contains(cid)) order << cid;
        if (text.size() > longest.value(cid).size() || !longest.contains(cid)) longest.insert(cid, text);
    }
    QStringList texts;
    for (qint32 cid : order) texts << longest.value(cid);
    return texts.join(u',');
}

QString clsWordCollection::QueryReportForHTML() {
    static const char* const kTypes[] = {" EQU ", " LeftInclude ", " RightInclude ", " Include "};
    QString f = QStringLiteral("<br><FONT size=4 color=blue>Search Report:</FONT><br><br>");
    f += QStringLiteral("<br>Find ");
    f += language_ == 1 ? QStringLiteral("English Word ") : QStringLiteral("Chinese Word ");
    // Search types 0 to 3 get a label; other values leave it out.
    if (searchType_ >= 0 && searchType_ <= 3) f += QLatin1String(kTypes[searchType_]);
    // The keyword is the user's text: shown as text, never read as markup.
    const QString keyword = keyword_.toHtmlEscaped();
    f += QStringLiteral("   <HR><FONT size=5  color=blue>") + keyword + QStringLiteral("</FONT><br>");
    f += QStringLiteral("<br>Total <FONT  size=5  color=blue> ") + QString::number(DistinctCount()) +
         QStringLiteral("</FONT> for key word <FONT  size=5  color=blue>") + keyword + QStringLiteral("</FONT><br>");
    // The number of pairings is shown only once everything is read; until then PendingCount stands
    // in for it.
    f += QStringLiteral("<br>Find Map Word <FONT  size=5  color=blue> ") + (loaded_ ? QString::number(Count()) : PendingCount) +
         QStringLiteral(" </FONT>");
    QString page = QStringLiteral(
        "<html><head><title>QDX Dictionary</title><meta http-equiv='Content-Type' content='text/html; "
        "charset=gb2312'><link href='site.css' rel='stylesheet'></head><body bgcolor='#FFFFFF' text='#000000'  "
        "oncontextmenu='javascript:return false;'><-HTML-></body></html>");
    // The fragment replaces the marker in a fixed page template.
    return page.replace(QStringLiteral("<-HTML->"), f);
}

QString clsWordCollection::MapAllExpantion(qint32 id, const QString& nodeText, bool newQuery) {
    // Every dictionary text goes into the page escaped: a headword or meaning is never markup.
    QString heading = QStringLiteral("<FONT size=5  color=blue><STRONG>") + nodeText.toHtmlEscaped() +
                      QStringLiteral("</STRONG></FONT><br>");

    // The rows: this collection's own for a found word, a fresh query for a mapped word.
    std::unique_ptr<MapRows> fresh;
    MapRows* rows = nullptr;
    // A found word: id is a 1-based index into found_, and the own rows are filtered to it; an id
    // out of range filters on 0 and matches no row. A mapped word: id is a raw id, opened with the
    // language flipped.
    if (!newQuery) {
        if (!map_) return {};
        rows = map_.get();
        rows->cursor().moveFirst();
        const qint32 foundId = (id >= 1 && id <= DistinctCount()) ? found_[id - 1] : 0;
        rows->cursor().setFilter((language_ == 1 ? QStringLiteral("eid=") : QStringLiteral("Cid=")) + QString::number(foundId));
    } else {
        if (!dict_.DictServer) return {};
        auto map = std::make_unique<clsEC_Map>(dict_.DictServer->mapData());
        QList<qint32> one{id};
        map->OpenData(&one, language_ == 1 ? 0 : 1);
        fresh = mapRows(std::move(map));
        rows = fresh.get();
    }
    // True when the listed words are English, so each entry carries its transcription; otherwise
    // the heading word is English and gets the transcription of the current row.
    const bool withPron = (newQuery && language_ == 1) || (!newQuery && language_ == 0);
    // Every return after the rows are chosen goes through finish, so a filter set on the own rows
    // never outlives the call.
    auto finish = [&](const QString& result) {
        if (map_) map_->cursor().setFilter(QString());
        return result;
    };
    if (rows->cursor().Count() == 0) return finish({});

    if (!withPron)
        heading += kPhoneticSpace + kPhoneticOpen + transcription(rows->PronID()).toHtmlEscaped() + QStringLiteral("</Font>/");
    QString out = heading + QStringLiteral("<br><br><HR>");

    struct Group {
        QString key, label;
        QStringList words, entries;
    };
    std::vector<Group> groups;
    // True when the listed words are Chinese; these get their second class text in parentheses
    // when it is not 0.
    const bool meaningSide = (newQuery && language_ == 0) || (!newQuery && language_ == 1);
    for (bool more = rows->cursor().moveFirst(); more; more = rows->cursor().moveNext()) {
        QString word;
        if (language_ == 1) word = newQuery ? englishText(rows->Eid()) : chineseText(rows->Cid());
        else word = newQuery ? chineseText(rows->Cid()) : englishText(rows->Eid());
        const QString label = classAbbreviation(rows->CXA()).toHtmlEscaped();
        // Groups are keyed by class label, in order of first appearance, with unlabelled rows
        // under "_". Within a group each word is listed once, with its first entry.
        const QString key = label.isEmpty() ? QStringLiteral("_") : label;
        QString entry = word.toHtmlEscaped();
        if (meaningSide && rows->CXB() != 0) entry += u'(' + classB(rows->CXB()).toHtmlEscaped() + QStringLiteral(")    ");
        if (withPron && rows->PronID() > 0)
            entry += kPhoneticSpace + kPhoneticOpen + transcription(rows->PronID()).toHtmlEscaped() + QStringLiteral("</Font>/");
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.key == key; });
        if (g == groups.end()) g = groups.insert(groups.end(), Group{key, label, {}, {}});
        if (!g->words.contains(word)) {
            g->words << word;
            g->entries << entry;
        }
    }
    QString listing = QStringLiteral("<FONT size=3  >    ");
    for (std::size_t i = 0; i < groups.size(); ++i) {
        listing += u'(' + QString::number(i + 1) + u')' + QStringLiteral("  [") + groups[i].label + QStringLiteral("]<Font size=4>");
        for (const QString& e : groups[i].entries) listing += QStringLiteral("  <br><br>  ") + e;
        listing += QStringLiteral("</font><br><br> <HR>");
    }
    // An empty label prints as "[]", shown here as "--".
    listing.replace(QStringLiteral("[]"), QStringLiteral("--"));
    return finish(out + listing + QStringLiteral("</FONT>"));
}
