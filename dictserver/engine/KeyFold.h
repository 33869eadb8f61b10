#pragma once
// Comparison of stored values with a text, in the index's order: lower-cased UTF-16 code
// units compared ordinally. Stored values stay in the code page; ASCII is compared byte by
// byte, and only characters outside it are decoded.
#include <QStringView>
#include <QVarLengthArray>
#include <cstdint>
#include <string>
#include <string_view>

class FoldedText {
public:
    explicit FoldedText(QStringView text);  // lower-cases the text

    std::u16string_view units() const { return {units_.data(), std::size_t(units_.size())}; }
    bool empty() const { return units_.isEmpty(); }
    uint64_t hash() const { return hash_; }

private:
    QVarLengthArray<char16_t, 48> units_;  // words fit without a heap allocation
    uint64_t hash_;
};

namespace keyfold {

// <0, 0, >0 as the lower-cased stored value sorts before, equal to, after the text.
int compare(std::string_view stored, const FoldedText& text);
// The same for two stored values.
int compare(std::string_view a, std::string_view b);
bool equals(std::string_view stored, const FoldedText& text);
bool startsWith(std::string_view stored, const FoldedText& text);
bool endsWith(std::string_view stored, const FoldedText& text);
bool contains(std::string_view stored, const FoldedText& text);
// Appends the stored value's lower-cased code units: compared ordinally, they sort as compare() does.
void appendFolded(std::string_view stored, std::u16string& out);
// Equal for a stored value and a text exactly when compare() gives 0.
uint64_t hash(std::string_view stored);

}  // namespace keyfold
