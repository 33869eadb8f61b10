#pragma once
// Client queries on a thread of their own, through a read-only connection of their own to the
// map database: a query that takes seconds then holds up no other client's call. Queries run
// one at a time in the order they came, each within the limits every client query has; each
// answer is handed back on the thread that made the worker.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;

class QueryWorker : public QObject {
public:
    // The rows packed for the wire (empty for no result set), or why the query was stopped.
    using Done = std::function<void(const QByteArray& rows, const QString& error)>;

    explicit QueryWorker(QString databasePath, QObject* parent = nullptr);
    ~QueryWorker() override;  // stops the query under way; answers not yet handed back are dropped

    void run(const QString& sql, Done done);

private:
    struct Job {
        QString sql;
        Done done;
    };
    void work();
    QByteArray rowsFor(const QString& sql, QString& error);

    const QString databasePath_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    sqlite3* db_ = nullptr;  // opened on the worker's thread at its first query
    std::thread thread_;
};
