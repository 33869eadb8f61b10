/*
 * Copies a DictionaryModel into a map database that createMapDatabase has just made. Loader holds
 * one connection, one open transaction and one prepared statement at a time, and it keeps the
 * first sqlite error. Once it has failed, every later run, prepare and insert does nothing, so
 * load() can issue all its statements unchecked and the caller checks ok() once. The transaction
 * commits only if nothing failed; otherwise the file is deleted.
 */
#include "MapDatabaseWriter.h"

#include "TranslationSplitter.h"
#include "dictserver/engine/MapSchema.h"

#include <QFile>
#include <initializer_list>
#include <sqlite3.h>
#include <variant>

namespace {

using Cell = std::variant<qint64, QString>;

// One connection for the whole build, one transaction, prepared inserts.
class Loader {
public:
    explicit Loader(const QString& path) {
        // Opened without SQLITE_OPEN_CREATE, so the file must already exist.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) fail();
        // A half-written file is deleted anyway, so the journal buys nothing here.
        run("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
    }
    ~Loader() {
        sqlite3_finalize(stmt_);
        sqlite3_close_v2(db_);
    }
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

    void run(const char* sql) {
        if (ok() && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
    }
    void prepare(const char* sql) {
        // The previous statement is finalised first so only one is held at a time; after a failure
        // stmt_ stays null and insert returns before using it.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        if (ok() && sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) fail();
    }
    void insert(std::initializer_list<Cell> cells) {
        if (!ok()) return;
        int i = 1;
        // Cells bind to parameters 1, 2, and so on, in order; SQLITE_TRANSIENT has sqlite copy the
        // text, since utf8 is destroyed at the end of each iteration.
        for (const Cell& c : cells) {
            if (const qint64* n = std::get_if<qint64>(&c)) {
                sqlite3_bind_int64(stmt_, i++, *n);
            } else {
                const QByteArray utf8 = std::get<QString>(c).toUtf8();
                sqlite3_bind_text(stmt_, i++, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(stmt_) != SQLITE_DONE) fail();
        // Reset makes the statement reusable for the next row, and every insert binds all its
        // parameters again.
        sqlite3_reset(stmt_);
    }

private:
    // sqlite3_open_v2 leaves the handle null only when it could not allocate one, hence the fixed
    // message.
    void fail() { error_ = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "out of memory"); }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    QString error_;
};

void load(Loader& db, const DictionaryModel& m) {
    db.prepare("insert into CXA (Aid, Text, Eng, English) values (?, ?, ?, ?)");
    auto insertClass = [&](qint32 aid, int wordClass) {
        // Class 0 yields a row with empty texts; any other class takes its texts from
        // wordClasses() at index wordClass - 1.
        if (wordClass == 0) return db.insert({qint64{aid}, QString(), QString(), QString()});
        const WordClass& c = wordClasses()[static_cast<std::size_t>(wordClass - 1)];
        db.insert({qint64{aid}, QString::fromUtf8(c.text), QString::fromUtf8(c.eng), QString::fromUtf8(c.english)});
    };
    for (const WordClass& c : wordClasses()) insertClass(c.aid, c.aid);
    // One row for each of the 256 places and 16 class slots: 4096 rows with ids 16 to 4111, so
    // every id rankedClass() can give has a row.
    for (int place = kRankedPlaces - 1; place >= 0; --place)
        for (int wordClass = 0; wordClass < kClassSlots; ++wordClass) insertClass(rankedClass(place, wordClass), wordClass);
    db.prepare("insert into CXB (Bid, Text) values (?, ?)");
    for (std::size_t i = 0; i < m.fields.size(); ++i) db.insert({qint64(i + 1), m.fields[i]});
    db.prepare("insert into abc (id, abc) values (?, ?)");
    for (std::size_t i = 0; i < m.transcriptions.size(); ++i) db.insert({qint64(i + 1), m.transcriptions[i]});

    db.prepare("insert into EC_Map (Mid, Eid, Cid, CXA, CXB, PronID, State) values (?, ?, ?, ?, ?, ?, 0)");
    for (std::size_t i = 0; i < m.pairings.size(); ++i) {
        const DictionaryModel::Pairing& p = m.pairings[i];
        db.insert({qint64(i + 1), qint64{p.eid}, qint64{p.cid}, qint64{p.cxa}, qint64{p.cxb}, qint64{p.pron}});
    }
    db.prepare("insert into EF_Map (ID, Eid, SysFCID, UserFCID, SysPronId) values (?, ?, ?, 0, ?)");
    for (std::size_t w = 0; w < m.english.size(); ++w) {
        const qint32 first = m.firstPairing[w];
        // A word whose pairing range is empty gets 0 as its first meaning.
        const qint64 firstCid = first < m.firstPairing[w + 1] ? m.pairings[static_cast<std::size_t>(first)].cid : 0;
        db.insert({qint64(w + 1), qint64(w + 1), firstCid, qint64{m.wordPron[w]}});
    }

    db.prepare("insert into Lesson (Levid, LessonName, Property, SortID1, Sortid2) values (?, ?, ?, ?, ?)");
    for (std::size_t l = 0; l < m.lessons.size(); ++l) {
        const DictionaryModel::Lesson& lesson = m.lessons[l];
        db.insert({qint64(l + 1), lesson.name, lesson.category, qint64{lesson.categoryOrder}, qint64{lesson.number}});
    }
    db.prepare("insert into LessMap (Lid, Mid) values (?, ?)");
    for (std::size_t l = 0; l < m.lessons.size(); ++l)
        for (qint32 eid : m.lessons[l].eids) {
            const auto w = static_cast<std::size_t>(eid - 1);
            // A lesson maps every pairing of each of its words, Mid being the pairing index plus
            // one.
            for (qint32 p = m.firstPairing[w]; p < m.firstPairing[w + 1]; ++p) db.insert({qint64(l + 1), qint64{p + 1}});
        }
    db.run("COMMIT");
}

}  // namespace

bool writeMapDatabase(const DictionaryModel& model, const QString& path, QString& error) {
    if (!createMapDatabase(path, error)) return false;
    {
        // The block closes the connection before a failed file is removed below.
        Loader db(path);
        load(db, model);
        if (db.ok()) return true;
        error = QStringLiteral("%1: %2").arg(path, db.error());
    }
    QFile::remove(path);
    return false;
}
