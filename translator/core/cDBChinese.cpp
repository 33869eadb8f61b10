/*
 * Keeps the meaning file in memory as fixed-size records and finds a meaning by its id.
 * FindChineseWordByIndex checks the file and reloads through LoadAllWord before searching, while
 * FindInTable searches only what is loaded. The search starts at the position equal to the id and
 * walks from there when the ids have gaps.
 */
#include "cDBChinese.h"

#include "OrvoLayout.h"
#include "WordFileCache.h"

#include <QFileInfo>
#include <cmath>
#include <cstdlib>

void cDBChinese::setChineseDBFile(const QString& path) {
    if (QFileInfo(path).isFile()) path_ = path;
}

void cDBChinese::LoadAllWord() {
    const QFileInfo info(path_);
    if (path_.isEmpty() || !info.isFile()) return;
    // The size is rounded to whole records, so a file whose size moved by less than half a record
    // from the loaded count is not reread.
    const auto records = static_cast<qint32>(std::nearbyint(double(info.size()) / orvo::kMeaningRecord));
    if (records == count_) return;
    std::optional<WordRecords> data = WordFileCache::readRecords(path_, orvo::kMeaningRecord);
    if (!data) return;  // the previous table stays
    data_ = std::move(*data);
    count_ = static_cast<qint32>(data_.size() / orvo::kMeaningRecord);
}

void cDBChinese::DestroyAllWord() {
    data_ = {};
    count_ = 0;
}

qint32 cDBChinese::idAt(qint32 position) const {
    return orvo::readInt(data_.constData() + qsizetype(position) * orvo::kMeaningRecord);
}

bool cDBChinese::hasFile() const { return !path_.isEmpty() && QFileInfo(path_).isFile(); }

cWordChinese cDBChinese::FindChineseWordByIndex(qint32 id) {
    if (!hasFile() || id <= 0) return {};
    LoadAllWord();
    return FindInTable(id);
}

cWordChinese cDBChinese::FindInTable(qint32 id) const {
    if (id <= 0) return {};
    const qint32 n = count_;
    if (id >= n) return {};
    qint32 pos = id;
    if (idAt(pos) != id) {
        // An id below the first or above the last cannot be in the sorted table.
        if (id < idAt(0) || id > idAt(n - 1)) return {};
        // Walk toward the id; a file with gaps gets at most n steps, never an endless search.
        for (qint32 steps = 0;; ++steps) {
            const qint32 current = idAt(pos);
            if (current == id) break;
            if (steps > n) return {};
            // An id lying strictly between two neighbouring ids cannot be in a sorted file, so the
            // search ends there.
            if (pos >= 1 && ((idAt(pos - 1) < id && id < current) ||
                             (pos + 1 < n && current < id && id < idAt(pos + 1))))
                return {};
            // Ids anywhere in the 32-bit range: their difference needs 64 bits.
            const qint64 diff = std::abs(qint64(current) - id);
            // Far off, the walk jumps by the id difference; within 10 it steps by one. Example:
            // looking for 500 and finding 480 at position 500 moves to position 520.
            const qint64 step = diff <= 10 ? 1 : diff;
            const qint64 next = current > id ? pos - step : pos + step;
            if (next < 0 || next >= n) return {};
            pos = qint32(next);
        }
    }
    return {id, orvo::readText(data_.constData() + qsizetype(pos) * orvo::kMeaningRecord + 4,
                               orvo::kMeaningText)};
}
