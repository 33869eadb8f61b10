/*
 * Validates a word library file. The file is loaded through clsOrvoWordLibrary, and a load failure
 * or any message raised while loading is reported. checkLibrary then runs three stages on the
 * loaded block list and returns the first fault text, or nothing when all of them pass.
 * checkHeader compares the header counts and the file length with the blocks actually read.
 * checkSlots walks every slot record of each field buffer and collects the GUIDs of used slots,
 * and checkTree checks the string index and the FixID index against that set, so checkSlots must
 * run before either tree check.
 */
#include "LibraryCheck.h"

#include "common/Gb18030.h"
#include "common/MessageBox.h"
#include "dictserver/engine/LeBytes.h"
#include "dictserver/engine/clsOrvoWordLibrary.h"

#include <QFileInfo>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_set>

namespace {

using Fault = std::optional<QString>;

Fault checkHeader(clsHeadList& list, const QString& path) {
    const clsVersion& h = list.getVersion();
    if (!list.indexesRead()) return QStringLiteral("block chain: the end marker comes before the two indexes");
    if (h.UseState() != enumEnglish && h.UseState() != enumChinese)
        return QStringLiteral("header: library type %1 is neither 1 (English) nor 2 (Chinese)").arg(h.UseState());
    const int cells = list.fieldCellCount();
    if (h.lFieldCount() != cells)
        return QStringLiteral("header: %1 field buffers recorded, %2 in the file").arg(h.lFieldCount()).arg(cells);
    // The block count is the field buffers plus two, one block for each index.
    if (h.lBuffCount() != cells + 2)
        return QStringLiteral("header: %1 blocks recorded, %2 in the file").arg(h.lBuffCount()).arg(cells + 2);
    // Each value needs one node in each index, so both index node counts must equal the recorded
    // value count.
    if (h.IndexCount() != list.stringIndex().Count())
        return QStringLiteral("header: %1 values recorded, %2 index nodes").arg(h.IndexCount()).arg(list.stringIndex().Count());
    if (list.fixIndex().Count() != list.stringIndex().Count())
        return QStringLiteral("the FixID index has %1 nodes, the string index %2")
            .arg(list.fixIndex().Count()).arg(list.stringIndex().Count());
    // Expected length: the version header plus one byte; for each field buffer a head, one byte,
    // its block and one byte; for each index a head, two bytes and the index data; then one
    // closing head. With field blocks B1 and B2 that is V+1 + 2(H+2) + B1 + B2 + 2(H+2) + S + F +
    // H.
    int64_t expected = clsVersion::Size + 1;
    for (int k = 1; k <= cells; ++k) expected += clsHeardStruct::Size + 1 + list.fieldBuffer(k).blockSize() + 1;
    expected += 2 * (clsHeardStruct::Size + 1 + 1) + int64_t(list.stringIndex().Size()) + list.fixIndex().Size();
    expected += clsHeardStruct::Size;
    if (QFileInfo(path).size() != expected)
        return QStringLiteral("block chain: the file has %1 bytes, its blocks account for %2")
            .arg(QFileInfo(path).size()).arg(expected);
    return std::nullopt;
}

// Slot records; collects the GUIDs in use.
Fault checkSlots(clsHeadList& list, std::unordered_set<int32_t>& inUse) {
    // Only English libraries set the phrase mark, so the mark check below depends on the library
    // type.
    const bool english = list.getVersion().UseState() == enumEnglish;
    for (int k = 1; k <= list.fieldCellCount(); ++k) {
        const clsFieldBuffer& b = list.fieldBuffer(k);
        const clsHeardStruct& head = list.fieldHead(k);
        // Buffer k owns the GUIDs from ValuesPerBuffer*(k-1)+1 upward: buffer 1 starts at 1 and
        // buffer 2 at ValuesPerBuffer+1.
        const int32_t first = clsHeadList::ValuesPerBuffer * (k - 1) + 1;
        const QString where = QStringLiteral("field buffer %1").arg(k);
        if (b.firstGuid() != first || head.StartGUID() != first || head.SelIndex() != first)
            return where + QStringLiteral(": first GUID %1 (head %2), expected %3").arg(b.firstGuid()).arg(head.StartGUID()).arg(first);
        const int C = b.width();
        int used = 0;
        // Records run from 0 to Slots inclusive. Record 0 repeats the first GUID and must stay
        // unused, and record i (from 1 up) holds GUID first+i-1 and number i, so records 0 and 1
        // share a GUID.
        for (int i = 0; i <= clsFieldBuffer::Slots; ++i) {
            const uint8_t* r = b.slotRecord(i);
            const int32_t guid = le::get32(r);
            // Record layout: a 4-byte little-endian GUID, C value bytes, then the number, flag and
            // mark bytes, then a 4-byte FixID at offset 7+C.
            const uint8_t number = r[4 + C], flag = r[5 + C], mark = r[6 + C];
            const int32_t fixId = le::get32(r + 7 + C);
            const std::string_view value(reinterpret_cast<const char*>(r + 4), C);
            const QString slot = where + QStringLiteral(" slot %1").arg(i);
            if (guid != (i == 0 ? first : first + i - 1) || number != i)
                return slot + QStringLiteral(": GUID %1 and number %2 do not fit its place").arg(guid).arg(number);
            // An unused record must be all zeros apart from its GUID and number.
            if (i == 0 || flag == 0) {
                if (flag != 0 || mark != 0 || fixId != 0 || value.find_first_not_of('\0') != std::string_view::npos)
                    return slot + QStringLiteral(": an unused record holds data");
                continue;
            }
            if (flag != 1) return slot + QStringLiteral(": in-use flag %1").arg(flag);
            if (fixId <= 0) return slot + QStringLiteral(": FixID %1").arg(fixId);
            // A value counts as a phrase when it holds a space, dot or hyphen; the C bytes
            // searched include any zero padding, which none of these characters match.
            const bool phrase = english && value.find_first_of(" .-") != std::string_view::npos;
            if (mark != (phrase ? clsFieldBuffer::PhraseMark : 0))
                return slot + QStringLiteral(": mark %1 does not fit the value").arg(mark);
            ++used;
            inUse.insert(guid);
        }
        // A head holding FullSlots is accepted whatever the counted number of used slots.
        if (used != head.usedSlots() && head.usedSlots() != clsHeardStruct::FullSlots)
            return where + QStringLiteral(": %1 slots in use, the head says %2").arg(used).arg(head.usedSlots());
    }
    return std::nullopt;
}

// Links, reachability, order, balance marks and height of one index. `before(a, b)` tells
// whether the key of GUID a sorts strictly before the key of GUID b.
Fault checkTree(BalancedTree& t, const QString& name, const std::unordered_set<int32_t>& inUse,
                const std::function<bool(int32_t, int32_t)>& before) {
    const int32_t n = t.Count();
    // Node 0 is an empty slot with no children; the real nodes are 1 to n.
    if (t.LeftChieldID(0) != 0 || t.RightChieldID(0) != 0) return name + QStringLiteral(": node 0 has children");
    const int32_t root = t.lRootID();
    if (t.storedRoot() != root) return name + QStringLiteral(": root field %1 is not a node").arg(t.storedRoot());
    // An empty tree must have root 0, and a non-empty one a non-zero root.
    if ((n == 0) != (root == 0)) return name + QStringLiteral(": root %1 for %2 nodes").arg(root).arg(n);
    // A child link is -1 for none or a node number from 1 to n; 0 is not a valid link on a real
    // node.
    auto linkOk = [n](int32_t c) { return c == -1 || (c >= 1 && c <= n); };
    std::unordered_set<int32_t> guids;
    for (int32_t i = 1; i <= n; ++i) {
        if (!linkOk(t.LeftChieldID(i)) || !linkOk(t.RightChieldID(i)))
            return name + QStringLiteral(" node %1: child outside the node array").arg(i);
        const int32_t g = t.NodeGuID(i);
        if (!inUse.count(g)) return name + QStringLiteral(" node %1: GUID %2 is not a value").arg(i).arg(g);
        if (!guids.insert(g).second) return name + QStringLiteral(" node %1: GUID %2 appears twice").arg(i).arg(g);
    }
    // With the GUIDs unique and all in use, equal counts mean each used value has exactly one
    // node.
    if (int64_t(guids.size()) != int64_t(inUse.size()))
        return name + QStringLiteral(": %1 values have no node").arg(inUse.size() - guids.size());

    // In-order walk without recursion; a node met twice means a cycle or a shared child.
    std::vector<char> seen(std::size_t(n) + 1, 0);
    std::vector<int32_t> height(std::size_t(n) + 1, 0);
    // An unexpanded frame pushes its right child, then itself marked expanded, then its left
    // child, so pops come in the order left subtree, node, right subtree: an in-order walk.
    struct Frame { int32_t node; bool expanded; };
    std::vector<Frame> stack;
    if (root) stack.push_back({root, false});
    int32_t previous = 0;
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        if (!f.expanded) {
            // This is checked on the first visit, which also keeps the walk from looping forever
            // on a cycle.
            if (seen[f.node]++) return name + QStringLiteral(" node %1: reached twice").arg(f.node);
            const int32_t l = t.LeftChieldID(f.node), r = t.RightChieldID(f.node);
            if (r > 0) stack.push_back({r, false});
            stack.push_back({f.node, true});
            if (l > 0) stack.push_back({l, false});
            continue;
        }
        // The order between in-order neighbours must be strict, so equal keys fail here as well.
        if (previous && !before(t.NodeGuID(previous), t.NodeGuID(f.node)))
            return name + QStringLiteral(": nodes %1 and %2 are out of order").arg(previous).arg(f.node);
        previous = f.node;
    }
    // A node that the walk missed is unreachable, even though its links are in range.
    for (int32_t i = 1; i <= n; ++i)
        if (!seen[i]) return name + QStringLiteral(" node %1: not reachable from the root").arg(i);

    // Heights bottom-up: children come after their parent in a pre-order list.
    std::vector<int32_t> order;
    // This breadth-first list relies on the walk having proved that the links form a tree; with a
    // cycle it would grow without end.
    if (root) order.push_back(root);
    for (std::size_t i = 0; i < order.size(); ++i)
        for (int32_t c : {t.LeftChieldID(order[i]), t.RightChieldID(order[i])})
            if (c > 0) order.push_back(c);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const int32_t x = *it;
        const int32_t l = t.LeftChieldID(x) > 0 ? height[t.LeftChieldID(x)] : 0;
        const int32_t r = t.RightChieldID(x) > 0 ? height[t.RightChieldID(x)] : 0;
        // LeftHigh when the left subtree is taller, RightHigh when the right one is, 0 when they
        // are equal; a leaf has l = r = 0 and mark 0.
        const uint8_t mark = l == r ? 0 : l > r ? BalancedTree::LeftHigh : BalancedTree::RightHigh;
        if (std::abs(l - r) > 1) return name + QStringLiteral(" node %1: subtrees differ by %2 levels").arg(x).arg(std::abs(l - r));
        if (t.balance(x) != mark)
            return name + QStringLiteral(" node %1: balance mark %2, its subtrees say %3").arg(x).arg(t.balance(x)).arg(mark);
        height[x] = 1 + std::max(l, r);
    }
    // This is the worst-case AVL height for n nodes: with n = 7, 1.4405·log2(9) − 0.3277 ≈ 4.24,
    // so height 4 passes and height 5 fails.
    const double bound = 1.4405 * std::log2(double(n) + 2) - 0.3277;
    if (root && height[root] > bound)
        return name + QStringLiteral(": height %1 exceeds the balanced bound %2").arg(height[root]).arg(bound, 0, 'f', 1);
    return std::nullopt;
}

}  // namespace

std::optional<QString> checkLibrary(const QString& path) {
    common::RecordingPresenter messages;
    clsOrvoWordLibrary lib;
    QString err;
    const int r = lib.LoadData(path, err);
    // LoadData signals success with 1; an empty error text is replaced by a generic reason.
    if (r != 1)
        return QStringLiteral("cannot be loaded: ") +
               (err.isEmpty() ? QStringLiteral("not a library file name, or no header") : err);
    // Any message recorded during loading counts as a fault, even after a successful load, and is
    // reported by its first text.
    if (!messages.messages().empty()) return QStringLiteral("loading: ") + messages.texts().first();

    clsHeadList& list = lib.blockList();
    if (Fault f = checkHeader(list, path)) return f;
    std::unordered_set<int32_t> inUse;
    if (Fault f = checkSlots(list, inUse)) return f;
    // sa and sb are separate scratch strings for the two keys of one comparison.
    std::string sa, sb;
    if (Fault f = checkTree(list.stringIndex(), QStringLiteral("string index"), inUse, [&](int32_t a, int32_t b) {
            // a sorts before b when b's stored key compares greater than a's key folded; because
            // the test is strict, two equal keys fail.
            return keyfold::compare(list.slotKey(b, sb).bytes, FoldedText(common::fromCodePage(list.slotKey(a, sa).bytes))) > 0;
        }))
        return f;
    // FixIDs must rise strictly along the index, so two values with the same FixID fail.
    return checkTree(list.fixIndex(), QStringLiteral("FixID index"), inUse,
                     [&](int32_t a, int32_t b) { return list.fixid(a) < list.fixid(b); });
}
