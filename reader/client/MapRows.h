/*
 * Puts the two kinds of pairing rows behind one interface. MapRows declares the cursor and the
 * five id columns. MapRowsOf<Map> owns one map object and forwards every call to it. mapRows wraps
 * a freshly made map, so that a collection can hold either kind through a single pointer.
 */
#pragma once
// The rows a result collection wraps: pairings of a search (clsEC_Map) or of a lesson
// (clsLessonMap). Both answer the same columns.
#include "dictserver/engine/clsEC_Map.h"
#include "dictserver/engine/clsLessonMap.h"

#include <memory>

class MapRows {
public:
    virtual ~MapRows() = default;
    virtual RecordCursor& cursor() = 0;
    virtual qint32 Eid() const = 0;
    virtual qint32 Cid() const = 0;
    virtual qint32 CXA() const = 0;
    virtual qint32 CXB() const = 0;
    virtual qint32 PronID() const = 0;
};

template <class Map>
class MapRowsOf final : public MapRows {
public:
    explicit MapRowsOf(std::unique_ptr<Map> map) : map_(std::move(map)) {}
    RecordCursor& cursor() override { return *map_; }
    qint32 Eid() const override { return map_->Eid(); }
    qint32 Cid() const override { return map_->Cid(); }
    qint32 CXA() const override { return map_->CXA(); }
    qint32 CXB() const override { return map_->CXB(); }
    qint32 PronID() const override { return map_->PronID(); }

private:
    std::unique_ptr<Map> map_;
};

template <class Map>
std::unique_ptr<MapRows> mapRows(std::unique_ptr<Map> map) {
    // The wrapper takes over ownership, and the caller's pointer is empty after the call.
    return std::make_unique<MapRowsOf<Map>>(std::move(map));
}
