#include "OrvoLayout.h"

#include "common/Gb18030.h"
#include "common/TextRules.h"

namespace orvo {

std::optional<std::string_view> asciiText(const char* at, int width) {
    for (int i = 0; i < width; ++i)
        if (static_cast<unsigned char>(at[i]) >= 0x80 || at[i] == '\0') return std::nullopt;
    int begin = 0, end = width;
    while (begin < end && at[begin] == ' ') ++begin;
    while (end > begin && at[end - 1] == ' ') --end;
    return std::string_view(at + begin, end - begin);
}

QString readText(const char* at, int width) {
    // Most fields are plain ASCII: no code page conversion needed for them.
    if (const auto ascii = asciiText(at, width)) return QString::fromLatin1(ascii->data(), qsizetype(ascii->size()));
    QByteArray bytes(at, width);
    bytes.removeIf([](char c) { return c == '\0'; });
    return common::trimSpaces(common::fromCodePage(std::string_view(bytes.constData(), bytes.size())));
}

bool writeText(char* at, int width, const QString& text) {
    const QByteArray bytes = common::toCodePage(text);
    if (bytes.size() > width) return false;
    std::memcpy(at, bytes.constData(), bytes.size());
    std::memset(at + bytes.size(), ' ', width - bytes.size());
    return true;
}

}  // namespace orvo
