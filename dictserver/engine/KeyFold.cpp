/*
 * Folds text into the index's order for comparing and matching. A query is lower-cased once into a
 * FoldedText, which also keeps its FNV-1a hash, while stored code-page values are folded lazily by
 * FoldedUnits, one code unit per call. Most keyfold functions walk a value's leading ASCII run
 * byte by byte and hand only the rest to the decoder. endsWith (for a value that is not all ASCII)
 * and contains instead fold the whole value into a per-thread buffer and search that.
 */
#include "KeyFold.h"

#include "common/Gb18030.h"
#include "common/TextRules.h"

#include <string>

namespace {

// FNV-1a over code units.
constexpr uint64_t kHashStart = 1469598103934665603ull;
inline uint64_t hashUnit(uint64_t h, char16_t u) {
    h ^= u;
    return h * 1099511628211ull;
}

inline char16_t lowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : char16_t(c); }

// The lower-cased code units of a stored value, one at a time.
class FoldedUnits {
public:
    explicit FoldedUnits(std::string_view s)
        : p_(reinterpret_cast<const unsigned char*>(s.data())), n_(s.size()) {}

    // Yields the next folded unit, or false at the end. A character that decodes to two units
    // yields its first unit now and keeps the second in pending_ for the next call. An ASCII byte
    // is lowered without calling the decoder.
    bool next(char16_t& u) {
        if (pending_) {
            u = pending_;
            pending_ = 0;
            return true;
        }
        if (i_ >= n_) return false;
        if (p_[i_] < 0x80) {
            u = lowerAscii(p_[i_++]);
            return true;
        }
        char16_t units[2];
        std::size_t used = 0;
        // Consumes `used` bytes of one character and answers how many UTF-16 units it wrote into
        // `units`.
        int k = common::gbDecodeChar(p_ + i_, n_ - i_, units, used);
        i_ += used;
        u = common::lowerUnit(units[0]);
        if (k == 2) pending_ = units[1];
        return true;
    }

private:
    const unsigned char* p_;
    std::size_t n_;
    std::size_t i_ = 0;
    char16_t pending_ = 0;
};

// The length of the leading ASCII run: there one byte is one code unit.
inline std::size_t asciiRun(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i;
}

// The whole stored value folded, reusing one buffer per thread for the scans.
const std::u16string& foldAll(std::string_view stored) {
    // The returned reference stays valid only until the next foldAll on the same thread, which
    // clears and refills this same buffer.
    thread_local std::u16string buf;
    buf.clear();
    FoldedUnits it(stored);
    char16_t u;
    while (it.next(u)) buf.push_back(u);
    return buf;
}

}  // namespace

FoldedText::FoldedText(QStringView text) : hash_(kHashStart) {
    units_.resize(text.size());
    // Every unit goes through lowerUnit, and the hash is fed each folded unit in the order it is
    // stored.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = common::lowerUnit(text[i].unicode());
        units_[i] = u;
        hash_ = hashUnit(hash_, u);
    }
}

namespace keyfold {

int compare(std::string_view stored, const FoldedText& text) {
    const std::u16string_view t = text.units();
    // The ASCII head byte by byte, the rest decoded.
    const std::size_t head = asciiRun(stored);
    std::size_t j = 0;
    // Example: stored "Abc" against text "ab". Both head units match, then j reaches t.size() with
    // stored bytes left, so the stored value sorts after and the answer is 1.
    for (; j < head; ++j) {
        if (j == t.size()) return 1;
        const char16_t u = lowerAscii(static_cast<unsigned char>(stored[j]));
        if (u != t[j]) return u < t[j] ? -1 : 1;
    }
    FoldedUnits it(stored.substr(head));
    char16_t u;
    while (it.next(u)) {
        if (j == t.size()) return 1;
        if (u != t[j]) return u < t[j] ? -1 : 1;
        ++j;
    }
    // The stored value ran out first. It is equal when the text is used up too; otherwise the
    // shorter stored value sorts before, so "a" against "ab" gives -1.
    return j == t.size() ? 0 : -1;
}

int compare(std::string_view a, std::string_view b) {
    FoldedUnits x(a), y(b);
    char16_t u, v;
    for (;;) {
        const bool more = x.next(u), moreOther = y.next(v);
        // When either side ends, the side with units left sorts after; both ending together means
        // equality.
        if (!more || !moreOther) return more ? 1 : moreOther ? -1 : 0;
        if (u != v) return u < v ? -1 : 1;
    }
}

bool equals(std::string_view stored, const FoldedText& text) {
    const std::u16string_view t = text.units();
    // One pass over the ASCII head, where one byte is one unit; only the rest is decoded.
    for (std::size_t j = 0; j < stored.size(); ++j) {
        const auto c = static_cast<unsigned char>(stored[j]);
        // The first non-ASCII byte hands the whole value to compare(), which walks the ASCII head
        // again before decoding.
        if (c >= 0x80) return compare(stored, text) == 0;
        if (j == t.size() || lowerAscii(c) != t[j]) return false;
    }
    return stored.size() == t.size();
}

bool startsWith(std::string_view stored, const FoldedText& text) {
    const std::u16string_view t = text.units();
    // Only as many head bytes as the text has are compared. A text no longer than the ASCII run
    // leaves no units for the decoded part, so the answer is then true.
    const std::size_t head = std::min(asciiRun(stored), t.size());
    for (std::size_t j = 0; j < head; ++j)
        if (lowerAscii(static_cast<unsigned char>(stored[j])) != t[j]) return false;
    FoldedUnits it(stored.substr(head));
    char16_t u;
    for (std::size_t j = head; j < t.size(); ++j)
        if (!it.next(u) || u != t[j]) return false;
    return true;
}

bool endsWith(std::string_view stored, const FoldedText& text) {
    const std::u16string_view t = text.units();
    // An all-ASCII value has one unit per byte, so its last t.size() bytes are compared in place
    // with no decoding.
    if (asciiRun(stored) == stored.size()) {
        if (t.size() > stored.size()) return false;
        std::size_t off = stored.size() - t.size();
        for (std::size_t i = 0; i < t.size(); ++i)
            if (lowerAscii(static_cast<unsigned char>(stored[off + i])) != t[i]) return false;
        return true;
    }
    const std::u16string& s = foldAll(stored);
    return s.size() >= t.size() && std::u16string_view(s).substr(s.size() - t.size()) == t;
}

bool contains(std::string_view stored, const FoldedText& text) {
    // An empty text is contained in every value, and answering early also skips the fold.
    if (text.empty()) return true;
    const std::u16string& s = foldAll(stored);
    return std::u16string_view(s).find(text.units()) != std::u16string_view::npos;
}

void appendFolded(std::string_view stored, std::u16string& out) {
    FoldedUnits it(stored);
    char16_t u;
    while (it.next(u)) out.push_back(u);
}

uint64_t hash(std::string_view stored) {
    uint64_t h = kHashStart;
    // The ASCII head byte by byte: most values are nothing else.
    const std::size_t head = asciiRun(stored);
    // Splitting the value at the ASCII head does not change the hash: FNV-1a is fed the same
    // folded units in the same order either way.
    for (std::size_t j = 0; j < head; ++j) h = hashUnit(h, lowerAscii(static_cast<unsigned char>(stored[j])));
    FoldedUnits it(stored.substr(head));
    char16_t u;
    while (it.next(u)) h = hashUnit(h, u);
    return h;
}

}  // namespace keyfold
