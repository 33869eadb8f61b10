#include "WordList.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Escapes as libxml2's saver does, so that lists keep the bytes they always had: in text
// `& < >` and carriage returns; in a quoted attribute also the quote, tabs and line feeds.
enum class Place { Text, Attribute };

// XML 1.0 allows no other control characters, nor U+FFFE and U+FFFF: a dictionary meaning that
// holds one would leave a list no XML reader opens. A control becomes a space, the two
// noncharacters U+FFFD.
const char* escaped(QByteArrayView rest, Place place, qsizetype& length) {
    length = 1;
    const char c = rest.front();
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') return " ";
    if (c == '\xEF' && (rest.startsWith("\xEF\xBF\xBE") || rest.startsWith("\xEF\xBF\xBF"))) {
        length = 3;
        return "\xEF\xBF\xBD";
    }
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\r': return "&#13;";
    }
    if (place == Place::Attribute) {
        switch (c) {
        case '"': return "&quot;";
        case '\n': return "&#10;";
        case '\t': return "&#9;";
        }
    }
    return nullptr;
}

void appendEscaped(QByteArray& out, QByteArrayView utf8, Place place) {
    const char* run = utf8.begin();
    for (const char* at = run; at != utf8.end();) {
        qsizetype length = 1;
        if (const char* entity = escaped(QByteArrayView(at, utf8.end()), place, length)) {
            out.append(run, at - run).append(entity);
            run = at + length;
        }
        at += length;
    }
    out.append(run, utf8.end() - run);
}

// The style-sheet path sits inside a quoted pseudo-attribute of the instruction.
QString escapeForInstruction(QString text) {
    return text.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'\'', QStringLiteral("&apos;"))
        .replace(u'"', QStringLiteral("&quot;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
}

}  // namespace

WordList::WordList(const QString& xslPath)
    : head_("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet type='text/xsl' href='" +
            escapeForInstruction(xslPath).toUtf8() + "'?>\n") {}

void WordList::AddWordToList(const QString& word, const QString& meaning) {
    const QByteArray w = word.toUtf8();
    entries_ += "<Word eng=\"";
    appendEscaped(entries_, w, Place::Attribute);
    entries_ += "\">";
    appendEscaped(entries_, w, Place::Text);
    entries_ += "<eng>";
    appendEscaped(entries_, w, Place::Text);
    entries_ += "</eng><chinese>";
    appendEscaped(entries_, meaning.toUtf8(), Place::Text);
    entries_ += "</chinese></Word>";
}

std::array<QByteArrayView, 4> WordList::parts() const {
    if (entries_.isEmpty()) return {head_, "<Pagecraft/>\n", {}, {}};
    return {head_, "<Pagecraft>", entries_, "</Pagecraft>\n"};
}

QByteArray WordList::toXml() const {
    QByteArray out;
    for (const QByteArrayView part : parts()) out += part;
    return out;
}

bool WordList::save(const QString& path, QString& error) const {
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    bool written = file.open();
    for (const QByteArrayView part : parts()) written = written && file.write(part.data(), part.size()) == part.size();
    if (!written || !file.flush()) {
        error = file.errorString();
        return false;
    }
    // rename(2) replaces an existing list in one step, which QFile::rename will not do.
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    file.setAutoRemove(false);
    return true;
}

QString WordList::claimName(const QString& path, QString& error) {
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString stem = path.chopped(suffix.size());
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? path : stem + u'-' + QString::number(n) + suffix;
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST || n == 100000) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
    }
}
