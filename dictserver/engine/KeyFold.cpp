#include "KeyFold.h"

#include "common/Gb18030.h"
#include "common/TextRules.h"

namespace {

// FNV-1a over code units.
constexpr uint64_t kHashStart = 1469598103934665603ull;
inline uint64_t hashUnit(uint64_t h, char16_t u) {
    h ^= u;
    return h * 1099511628211ull;
}

// The lower-cased code units of a stored value, one at a time.
class FoldedUnits {
public:
    explicit FoldedUnits(std::string_view s)
        : p_(reinterpret_cast<const unsigned char*>(s.data())), n_(s.size()) {}

    bool next(char16_t& u) {
        if (pending_) {
            u = pending_;
            pending_ = 0;
            return true;
        }
        if (i_ >= n_) return false;
        if (p_[i_] < 0x80) {
            u = common::lowerUnit(p_[i_++]);
            return true;
        }
        char16_t units[2];
        std::size_t used = 0;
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

bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The whole stored value folded, reusing one buffer per thread for the scans.
const std::u16string& foldAll(std::string_view stored) {
    thread_local std::u16string buf;
    buf.clear();
    FoldedUnits it(stored);
    char16_t u;
    while (it.next(u)) buf.push_back(u);
    return buf;
}

}  // namespace

FoldedText::FoldedText(QStringView text) : hash_(kHashStart) {
    units_.reserve(text.size());
    for (QChar c : text) {
        char16_t u = common::lowerUnit(c.unicode());
        units_.push_back(u);
        hash_ = hashUnit(hash_, u);
    }
}

namespace keyfold {

int compare(std::string_view stored, const FoldedText& text) {
    FoldedUnits it(stored);
    const std::u16string& t = text.units();
    std::size_t j = 0;
    char16_t u;
    while (it.next(u)) {
        if (j == t.size()) return 1;
        if (u != t[j]) return u < t[j] ? -1 : 1;
        ++j;
    }
    return j == t.size() ? 0 : -1;
}

bool startsWith(std::string_view stored, const FoldedText& text) {
    FoldedUnits it(stored);
    char16_t u;
    for (char16_t t : text.units())
        if (!it.next(u) || u != t) return false;
    return true;
}

bool endsWith(std::string_view stored, const FoldedText& text) {
    const std::u16string& t = text.units();
    if (isAscii(stored)) {
        if (t.size() > stored.size()) return false;
        std::size_t off = stored.size() - t.size();
        for (std::size_t i = 0; i < t.size(); ++i)
            if (common::lowerUnit(static_cast<unsigned char>(stored[off + i])) != t[i]) return false;
        return true;
    }
    const std::u16string& s = foldAll(stored);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

bool contains(std::string_view stored, const FoldedText& text) {
    if (text.empty()) return true;
    const std::u16string& s = foldAll(stored);
    return s.find(text.units()) != std::u16string::npos;
}

uint64_t hash(std::string_view stored) {
    uint64_t h = kHashStart;
    FoldedUnits it(stored);
    char16_t u;
    while (it.next(u)) h = hashUnit(h, u);
    return h;
}

}  // namespace keyfold
