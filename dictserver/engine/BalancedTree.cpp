/*
 * Implements the node array and AVL-style insertion. Records up to loadedCount_ live in the file
 * image and are written there in place; later ones live in extra_, and rec() picks the store by
 * number. insert walks down with the owner's comparator, appends the new node, marks balances on
 * the path below the critical node, then either settles that node or rotates it. SaveData writes
 * both stores back to back, so node numbers equal record positions.
 */
#include "BalancedTree.h"

#include "LibraryImage.h"

// extra_ starts as one zeroed node 0 whose root field is 0, so a fresh tree is empty and count_ =
// 1 covers it.
BalancedTree::BalancedTree() : extra_(NodeSize, 0) {}

void BalancedTree::setField(int32_t n, int offset, int32_t v) { le::put32(rec(n) + offset, v); }
void BalancedTree::setBalance(int32_t n, uint8_t b) { rec(n)[oBalance] = b; }

// Node 0's aux field holds the root. Any value outside 1..count_-1 reads as no root.
int32_t BalancedTree::lRootID() const {
    int32_t r = field(0, oAux);
    return (r >= 1 && r < count_) ? r : 0;
}
int32_t BalancedTree::storedRoot() const { return field(0, oAux); }
int32_t BalancedTree::LeftChieldID(int32_t n) const { return field(n, oLeft); }
int32_t BalancedTree::RightChieldID(int32_t n) const { return field(n, oRight); }
// Out of range reads as balanced instead of reading past the records.
uint8_t BalancedTree::balance(int32_t n) const { return (n >= 0 && n < count_) ? rec(n)[oBalance] : 0; }
int BalancedTree::BeDeleteCount() const { return rec(0)[oDeleted]; }

QString BalancedTree::NodeToString(int32_t n) const {
    // The magnitude is padded to four digits and the sign put in front; int64 keeps the magnitude
    // of INT_MIN. For example, -5 becomes "-0005" and 12 becomes "0012".
    auto num = [](int32_t v) {
        // at least four digits, zero-filled, the sign in front
        return v < 0 ? QStringLiteral("-%1").arg(-int64_t(v), 4, 10, QChar('0'))
                     : QStringLiteral("%1").arg(v, 4, 10, QChar('0'));
    };
    return QStringLiteral("L[%1]    -R[%2] --%3 -[%4]")
        .arg(num(LeftChieldID(n)), num(RightChieldID(n)))
        .arg(NodeGuID(n))
        .arg(balance(n));
}

int BalancedTree::LoadData(const LibraryImage& image, int32_t lcount, int64_t lFileStart) {
    if (lcount < 0) {
        // No node array can be read for a negative count; the index stays empty.
        loaded_ = nullptr;
        loadedCount_ = 0;
        extra_.assign(NodeSize, 0);
        // One record, the zeroed node 0 put back in extra_.
        count_ = 1;
        return 1;
    }
    // Reads lcount + 1 records, since node 0 precedes the nodes. The size is computed in 64 bits
    // so a large count cannot overflow.
    uint8_t* p = image.at(lFileStart, (int64_t(lcount) + 1) * NodeSize);
    if (!p) return -1;
    // Only the pointer is kept, so setters on loaded nodes write into the image itself. extra_ is
    // emptied because node 0 is now among the loaded records.
    loaded_ = p;
    loadedCount_ = lcount + 1;
    extra_.clear();
    count_ = loadedCount_;
    return 1;
}

int BalancedTree::SaveData(QByteArray& out) const {
    if (loadedCount_) out.append(reinterpret_cast<const char*>(loaded_), std::size_t(loadedCount_) * NodeSize);
    out.append(reinterpret_cast<const char*>(extra_.data()), qsizetype(extra_.size()));
    return 1;
}

int32_t BalancedTree::append(int32_t guid) {
    // The new node takes the next number. Both links are -1 (no child), aux holds its own number,
    // and its balance and delete bytes stay 0 from the resize.
    int32_t n = count_++;
    extra_.resize(extra_.size() + NodeSize, 0);
    uint8_t* r = rec(n);
    le::put32(r + oLeft, -1);
    le::put32(r + oRight, -1);
    le::put32(r + oGuid, guid);
    le::put32(r + oAux, n);
    return n;
}

int BalancedTree::insert(const std::function<int(int32_t)>& compareTo,
                         const std::function<bool(int32_t)>& isSmaller, const std::function<int32_t()>& store) {
    const int32_t root = lRootID();
    // Empty tree: the new node becomes the root, unless store gives 0.
    if (root <= 0) {
        int32_t guid = store();
        if (guid == 0) return 0;
        setRoot(append(guid));
        DataReady = true;
        return 1;
    }

    // One pass down: find where the key belongs and the critical node S (the last node on
    // the path that leans one way) with its parent P.
    int32_t s = root, p = 0, parent = 0, cur = root;
    int c = 0;
    // Each step is counted against walkLimit(), so links damaged into a cycle end the insert with
    // 0 instead of looping.
    for (int32_t steps = 0;; ++steps) {
        if (steps > walkLimit()) return 0;
        // s stays at the root when no node on the path leans; p = 0 then marks s as the root.
        if (balance(cur) != 0) {
            s = cur;
            p = parent;
        }
        c = compareTo(NodeGuID(cur));
        if (c == 0) return 0;
        int32_t next = c > 0 ? right(cur) : left(cur);
        if (next == -1) break;
        parent = cur;
        cur = next;
    }

    // store runs only after the key is known to be absent and its place found, so a duplicate key
    // never stores anything.
    int32_t guid = store();
    if (guid == 0) return 0;
    const int32_t added = append(guid);
    if (c > 0) setRight(cur, added);
    else setLeft(cur, added);

    // Mark the path below S with the side the new node went to.
    const bool goesLeft = isSmaller(NodeGuID(s));
    const uint8_t d = goesLeft ? LeftHigh : RightHigh;
    int32_t x = goesLeft ? left(s) : right(s);
    // Every node strictly between S and the new leaf was balanced, or it would have become S. Each
    // now leans toward the side the path takes. The new leaf keeps balance 0.
    for (int32_t steps = 0; x > 0 && x != added && steps <= walkLimit(); ++steps) {
        if (isSmaller(NodeGuID(x))) {
            setBalance(x, LeftHigh);
            x = left(x);
        } else {
            setBalance(x, RightHigh);
            x = right(x);
        }
    }

    // Three cases: S balanced, which happens only at the root, now leans to d; S leaning the other
    // way becomes balanced; S already leaning to d is now two higher and is rotated.
    if (balance(s) == 0) {
        setBalance(s, d);
    } else if (balance(s) != d) {
        setBalance(s, 0);
    } else {
        int32_t top = rotate(s, d);
        // The rotated subtree's new root replaces S under P, or becomes the tree's root.
        if (p == 0) setRoot(top);
        else if (left(p) == s) setLeft(p, top);
        else setRight(p, top);
    }
    return 1;
}

// Turns the subtree at S that has grown too high on side d; returns its new root.
int32_t BalancedTree::rotate(int32_t s, uint8_t d) {
    if (d == LeftHigh) {
        int32_t r = left(s);
        // Single rotation when the child leans the same way as S. After it, both nodes are
        // balanced.
        if (balance(r) == LeftHigh) {  // single right
            setLeft(s, RightChieldID(r));
            setRight(r, s);
            setBalance(s, 0);
            setBalance(r, 0);
            return r;
        }
        int32_t c = right(r);  // double left-right
        // With no such grandchild the subtree is left as it is.
        if (c <= 0) return s;
        uint8_t cb = balance(c);
        setLeft(s, RightChieldID(c));
        setRight(r, LeftChieldID(c));
        setLeft(c, r);
        setRight(c, s);
        // The balances after a double rotation follow c's old lean. For example, c LeftHigh makes
        // s RightHigh and r balanced.
        setBalance(s, cb == LeftHigh ? RightHigh : 0);
        setBalance(r, cb == RightHigh ? LeftHigh : 0);
        setBalance(c, 0);
        return c;
    }
    int32_t r = right(s);
    if (balance(r) == RightHigh) {  // single left
        setRight(s, LeftChieldID(r));
        setLeft(r, s);
        setBalance(s, 0);
        setBalance(r, 0);
        return r;
    }
    int32_t c = left(r);  // double right-left
    if (c <= 0) return s;
    uint8_t cb = balance(c);
    setRight(s, LeftChieldID(c));
    setLeft(r, RightChieldID(c));
    setLeft(c, s);
    setRight(c, r);
    setBalance(s, cb == RightHigh ? LeftHigh : 0);
    setBalance(r, cb == LeftHigh ? RightHigh : 0);
    setBalance(c, 0);
    return c;
}
