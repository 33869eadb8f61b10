#include "OrvoLayout.h"

#include "common/Gb18030.h"

#include <QVarLengthArray>
#include <algorithm>
#include <iterator>

namespace orvo {

namespace {

std::string_view withoutSpaces(std::string_view text) {
    const size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return text.substr(text.size());
    return text.substr(begin, text.find_last_not_of(' ') + 1 - begin);
}

}  // namespace

std::optional<std::string_view> asciiText(const char* at, int width) {
    // What trimming cuts off is spaces, so only the text left needs looking at: the word
    // search reads a dozen fields per word.
    const std::string_view text = withoutSpaces(std::string_view(at, size_t(width)));
    const auto plain = [](char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x80; };
    if (!std::all_of(text.begin(), text.end(), plain)) return std::nullopt;
    return text;
}

QString readText(const char* at, int width) {
    // Most fields are plain ASCII: no code page conversion needed for them.
    if (const auto ascii = asciiText(at, width)) return QString::fromLatin1(ascii->data(), qsizetype(ascii->size()));
    QVarLengthArray<char, 256> bytes;
    std::copy_if(at, at + width, std::back_inserter(bytes), [](char c) { return c != '\0'; });
    // A space byte is never part of a multi-byte character, so trimming the bytes trims the
    // text, and the padding is not decoded only to be cut off.
    return common::fromCodePage(withoutSpaces(std::string_view(bytes.constData(), size_t(bytes.size()))));
}

bool writeText(char* at, int width, const QString& text) {
    const QByteArray bytes = common::toCodePage(text);
    if (bytes.size() > width) return false;
    std::memcpy(at, bytes.constData(), bytes.size());
    std::memset(at + bytes.size(), ' ', width - bytes.size());
    return true;
}

}  // namespace orvo
