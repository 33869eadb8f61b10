#pragma once
// The node array and height-balanced insertion shared by the string index and the FixID
// index. Nodes are 19-byte records numbered 0..N (node 0 holds the root number); a node
// stands for a GUID and never moves, only child links and balance marks change.
#include "LeBytes.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class LibraryImage;

class BalancedTree {
public:
    static constexpr int NodeSize = 19;
    static constexpr uint8_t LeftHigh = 1;
    static constexpr uint8_t RightHigh = 200;

    BalancedTree();
    virtual ~BalancedTree() = default;
    BalancedTree(const BalancedTree&) = delete;
    BalancedTree& operator=(const BalancedTree&) = delete;

    int32_t Count() const { return count_ - 1; }
    int32_t RefshCount() const { return Count(); }
    int32_t Size() const { return count_ * NodeSize; }
    int32_t lRootID() const;
    // The root field as stored, whatever it holds; lRootID() reads anything but a node as none.
    int32_t storedRoot() const;
    int32_t NodeGuID(int32_t lIndex) const { return field(lIndex, oGuid); }
    int32_t LeftChieldID(int32_t lIndex) const;
    int32_t RightChieldID(int32_t lIndex) const;
    uint8_t balance(int32_t lIndex) const;
    int BeDeleteCount() const;
    QString NodeToString(int32_t lIndex) const;

    int SearchLevel = 0;
    bool DataReady = false;

    // Reads lcount + 1 node records where they lie in the image; -1 when they are not all there.
    virtual int LoadData(const LibraryImage& image, int32_t lcount, int64_t lFileStart);
    int SaveData(QByteArray& out) const;

protected:
    // Links as the walks use them: anything that is not a node of this tree reads as none (-1).
    int32_t left(int32_t n) const { return link(field(n, oLeft)); }
    int32_t right(int32_t n) const { return link(field(n, oRight)); }

    // Adds a node. `compareTo(guid)` tells how the new key sorts against the key of a GUID
    // (<0, 0, >0); `isSmaller(guid)` is the owner's answer for the same question at the
    // balance steps; `store()` gives the new node's GUID, or 0 to add nothing.
    // 1 = added, 0 = not added (key present, not stored, or a damaged tree).
    int insert(const std::function<int(int32_t)>& compareTo, const std::function<bool(int32_t)>& isSmaller,
               const std::function<int32_t()>& store);

    // Longest walk a sound tree allows; a longer one means the links form a cycle.
    int32_t walkLimit() const { return count_; }

private:
    enum Offset { oLeft = 0, oRight = 4, oDeleted = 9, oGuid = 10, oAux = 14, oBalance = 18 };
    // Inline: the walks read a node's fields at every step.
    const uint8_t* rec(int32_t n) const {
        return n < loadedCount_ ? loaded_ + std::size_t(n) * NodeSize
                                : extra_.data() + std::size_t(n - loadedCount_) * NodeSize;
    }
    uint8_t* rec(int32_t n) { return const_cast<uint8_t*>(std::as_const(*this).rec(n)); }
    int32_t field(int32_t n, int offset) const { return (n >= 0 && n < count_) ? le::get32(rec(n) + offset) : 0; }
    int32_t link(int32_t c) const { return (c >= 1 && c < count_) ? c : -1; }
    void setField(int32_t n, int offset, int32_t v);
    void setBalance(int32_t n, uint8_t b);
    void setLeft(int32_t n, int32_t c) { setField(n, 0, c); }
    void setRight(int32_t n, int32_t c) { setField(n, 4, c); }
    void setRoot(int32_t n) { setField(0, 14, n); }
    int32_t append(int32_t guid);
    int32_t rotate(int32_t s, uint8_t d);

    uint8_t* loaded_ = nullptr;  // records 0..loadedCount_-1, where the file image holds them
    int32_t loadedCount_ = 0;
    std::vector<uint8_t> extra_;  // records added since
    int32_t count_ = 1;           // node records, node 0 included
};
