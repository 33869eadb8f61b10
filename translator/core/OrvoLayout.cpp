#include "OrvoLayout.h"

#include "common/Gb18030.h"
#include "common/TextRules.h"

namespace orvo {

QString readText(const char* at, int width) {
    // Most fields are plain ASCII: no code page conversion needed for them.
    int begin = 0, end = width;
    bool ascii = true;
    for (int i = 0; i < width && ascii; ++i) ascii = static_cast<unsigned char>(at[i]) < 0x80 && at[i] != '\0';
    if (ascii) {
        while (begin < end && at[begin] == ' ') ++begin;
        while (end > begin && at[end - 1] == ' ') --end;
        return QString::fromLatin1(at + begin, end - begin);
    }
    QByteArray bytes(at, width);
    bytes.replace('\0', QByteArray());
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
