/*
 * Wraps one optional clsRecordset. Without a result set, every move answers false, Count and
 * CurLine answer 0, and Eof answers true, while the column readers throw NoResultSet instead of
 * passing off a default as a row's value.
 */
#include "dictserver/engine/RecordCursor.h"

#include "common/BusyTick.h"

long RecordCursor::Count() const { return rs_ ? rs_->RecordCount() : 0; }

QString RecordCursor::Filter() const { return rs_ ? rs_->Filter() : QString(); }

bool RecordCursor::setFilter(const QString& expression) {
    // The busy tick is given even when there is no result set to filter.
    if (filterTick_) common::busyTick(filterTick_);
    return rs_ && rs_->setFilter(expression);
}

// Moves to the first row before setting the absolute position, so a failed first move leaves the
// position unset.
bool RecordCursor::GotoLine(long lIndex) { return rs_ && rs_->moveFirst() && rs_->setAbsolutePosition(lIndex); }

bool RecordCursor::moveFirst() { return rs_ && rs_->moveFirst(); }
bool RecordCursor::moveNext() { return rs_ && rs_->moveNext(); }
bool RecordCursor::moveLast() { return rs_ && rs_->moveLast(); }
bool RecordCursor::Eof() const { return !rs_ || rs_->isEOF(); }
long RecordCursor::CurLine() const { return rs_ ? rs_->AbsolutePosition() : 0; }

void RecordCursor::appendRows(RecordCursor& more) {
    if (!more.rs_) return;
    // Without rows of its own, this object takes `more`'s result set whole, leaving `more` with
    // none.
    if (rs_) rs_->append(*more.rs_);
    else rs_ = std::move(more.rs_);
}

bool RecordCursor::open(const QString& sql) {
    // The old result set is replaced even when the query finds nothing, so after a false answer
    // the object holds no rows.
    rs_ = db_->GetData(sql);
    return rs_ != nullptr;
}

qint32 RecordCursor::number(QStringView column, qint32 fallback) const {
    if (!rs_) throw NoResultSet();
    const QVariant v = rs_->value(column);
    return v.isNull() ? fallback : v.toInt();
}

QString RecordCursor::text(QStringView column, const QString& fallback) const {
    if (!rs_) throw NoResultSet();
    const QVariant v = rs_->value(column);
    return v.isNull() ? fallback : v.toString();
}
