/*
 * Runs SQL queries on one background thread. run queues a job under the mutex and wakes that
 * thread; work takes the jobs in arrival order, gets their rows through a read-only SQLite
 * connection it opens on first use, and posts each answer back as a queued call on this object's
 * thread. The destructor sets the stop flag, interrupts any query in progress and joins the thread
 * before closing the connection.
 */
#include "QueryWorker.h"

#include "common/BusyTick.h"
#include "dictserver/engine/SqliteReadGuard.h"

#include <sqlite3.h>

// The thread starts in the member initialiser list, and thread_ is declared last, so the mutex,
// queue and flags already exist when work() begins.
QueryWorker::QueryWorker(QString databasePath, QObject* parent)
    : QObject(parent), databasePath_(std::move(databasePath)), thread_([this] { work(); }) {}

QueryWorker::~QueryWorker() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the mutex so the worker's wait predicate sees it; jobs still queued are never
        // run.
        stopping_ = true;
        jobs_.clear();
        // db_ is read under the mutex because rowsFor assigns it under the same lock.
        if (db_) sqlite3_interrupt(db_);
    }
    wake_.notify_all();
    // Joining before sqlite3_close means the worker no longer uses db_ when it is closed.
    thread_.join();
    sqlite3_close(db_);
}

void QueryWorker::run(const QString& sql, Done done) {
    common::busyTick(1);  // the status window's signal, on its own thread
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back({sql, std::move(done)});
    }
    wake_.notify_one();
}

void QueryWorker::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping is checked before the queue, so a wake-up for shutdown never starts another
            // job.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        QString error;
        const QByteArray rows = rowsFor(job.sql, error);
        // Queued to this object: once it is gone, the answer is dropped with it.
        QMetaObject::invokeMethod(this, [done = std::move(job.done), rows, error] { done(rows, error); },
                                  Qt::QueuedConnection);
    }
}

QByteArray QueryWorker::rowsFor(const QString& sql, QString& error) {
    if (!db_) {
        sqlite3* db = nullptr;
        // Opened lazily on the worker thread, the only thread that runs statements on it.
        if (sqlite3_open_v2(databasePath_.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            error = QStringLiteral("the map database cannot be read: ") + QString::fromUtf8(sqlite3_errmsg(db));
            // db_ stays null after a failed open, so the next query tries to open the database
            // again.
            sqlite3_close(db);
            return {};
        }
        const std::lock_guard lock(mutex_);
        db_ = db;
    }
    return readOnlyRowsBlob(db_, sql, error);
}
