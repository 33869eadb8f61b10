/*
 * Reads and writes registry values held as INI files. Both `setValue` and `value` get the path
 * from `file(root)` and split the file into byte-preserving lines with `readLines`. Sections and
 * entries are found by their decoded text, case-insensitively. `value` only scans the lines.
 * `setValue` first checks the key, name and data, then edits one line or inserts new ones, and
 * writes every line back with its original bytes and line end through `writeFile`.
 */
#include "Registry.h"

#include "FileWrite.h"
#include "Gb18030.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <vector>

namespace common {

namespace {

// An empty value name is stored under this name, so the default value gets a line of its own.
const QString kDefaultName = QStringLiteral("@");

// Only the first entry of XDG_CONFIG_DIRS counts: "/a:/b" gives "/a", and an unset or empty
// variable gives /etc/xdg. If that folder is missing or cannot be written, the user's config
// folder is used instead.
QString machineFolder() {
    const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    const QString first = dirs.isEmpty() ? QStringLiteral("/etc/xdg") : dirs.section(u':', 0, 0);
    const QFileInfo folder(first);
    if (folder.isDir() && folder.isWritable()) return first;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

bool hasBreak(const QString& text) { return text.contains(u'\n') || text.contains(u'\r'); }

// A line of the file as it stands: its bytes and its line end ("\r\n", "\n", or none on a last
// line without one). What a write does not change is written back byte for byte: other
// programs' entries may hold bytes that are not in the code page, or other line ends.
struct Line {
    QByteArray text, end;
    QString decoded() const { return fromCodePage(std::string_view(text.constData(), size_t(text.size()))); }
};

// An unreadable or missing file gives no lines, so `setValue` then builds a new file. Lines are
// cut after each '\n', and "\r\n" is tried before "\n": "a\r\nb" gives {"a", "\r\n"} and {"b",
// ""}. A lone '\r' stays in the text.
std::vector<Line> readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    std::vector<Line> lines;
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype next = bytes.indexOf('\n', at);
        if (next < 0) next = bytes.size();
        else ++next;
        Line line{bytes.mid(at, next - at), {}};
        for (const char* end : {"\r\n", "\n"})
            if (line.text.endsWith(end)) {
                line.end = end;
                line.text.chop(line.end.size());
                break;
            }
        lines.push_back(std::move(line));
        at = next;
    }
    return lines;
}

// The whole line must be the header, with no trimming: "[Key]" matches "key", but "[Key] " does
// not.
bool isSection(const QString& line, const QString& key) {
    return line.startsWith(u'[') && line.endsWith(u']') && line.mid(1, line.size() - 2).compare(key, Qt::CaseInsensitive) == 0;
}

// The name ends at the first '=', so data may hold '='. A line starting with '=' never matches,
// and no spaces are trimmed, so "a =1" is not entry "a".
bool isEntry(const QString& line, const QString& name) {
    const qsizetype equals = line.indexOf(u'=');
    return equals > 0 && line.left(equals).compare(name, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString Registry::file(RegistryRoot root) {
    const QString folder = root == RegistryRoot::CurrentUser
                               ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                               : machineFolder();
    return folder + QStringLiteral("/tarnlow/registry.ini");
}

bool Registry::setValue(RegistryRoot root, const QString& key, const QString& name, const QString& data, QString* error) {
    const QString entryName = name.isEmpty() ? kDefaultName : name;
    QString reason;
    // A ']' would end the section header early, an '=' in the name would move the split point, and
    // a leading '[' would make the line read as a header.
    if (key.isEmpty() || key.contains(u']') || hasBreak(key)) reason = QStringLiteral("the key name \"%1\" cannot be stored").arg(key);
    else if (entryName.contains(u'=') || entryName.startsWith(u'[') || hasBreak(entryName))
        reason = QStringLiteral("the value name \"%1\" cannot be stored").arg(name);
    else if (hasBreak(data)) reason = QStringLiteral("a value cannot hold a line break");
    if (!reason.isEmpty()) {
        if (error) *error = reason;
        return false;
    }
    const QString path = file(root);
    std::vector<Line> lines = readLines(path);
    // New lines end as the file's first line does.
    QByteArray lineEnd = "\n";
    for (const Line& l : lines)
        if (!l.end.isEmpty()) {
            lineEnd = l.end;
            break;
        }
    // If the line before the insertion point had no line end, it gets one first, so the new line
    // does not run into it.
    const auto insert = [&](qsizetype at, const QString& text) {
        if (at > 0 && lines[size_t(at - 1)].end.isEmpty()) lines[size_t(at - 1)].end = lineEnd;
        lines.insert(lines.begin() + at, Line{toCodePage(text), lineEnd});
    };
    // Only a line with no bytes at all counts as blank; spaces make it an ordinary line.
    const auto blank = [&](qsizetype i) { return lines[size_t(i)].text.isEmpty(); };
    const QString entry = entryName + u'=' + data;
    const qsizetype count = qsizetype(lines.size());
    qsizetype section = 0;
    while (section < count && !isSection(lines[size_t(section)].decoded(), key)) ++section;
    if (section == count) {
        // Unless the file is empty or already ends with a blank line, a blank line parts the new
        // section from the one before it.
        if (count > 0 && !blank(count - 1)) insert(count, QString());
        insert(qsizetype(lines.size()), u'[' + key + u']');
        insert(qsizetype(lines.size()), entry);
    } else {
        // The section runs until the next line whose raw bytes start with '['.
        qsizetype end = section + 1;
        while (end < count && !lines[size_t(end)].text.startsWith('[')) ++end;
        qsizetype at = section + 1;
        while (at < end && !isEntry(lines[size_t(at)].decoded(), entryName)) ++at;
        if (at < end) {
            // When the line would not change, nothing is written and the file stays untouched.
            if (lines[size_t(at)].text == toCodePage(entry)) return true;  // nothing to write
            lines[size_t(at)].text = toCodePage(entry);
        } else {
            // After the section's last entry, before the blank lines that part it from the next.
            qsizetype after = end;
            while (after > section + 1 && blank(after - 1)) --after;
            insert(after, entry);
        }
    }
    QByteArray bytes;
    for (const Line& l : lines) bytes += l.text + l.end;
    // Creates the tarnlow folder on a first write.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!writeFile(path, bytes, reason)) {
        // The error names the file, followed by the reason `writeFile` reported.
        if (error) *error = path + QStringLiteral(": ") + reason;
        return false;
    }
    return true;
}

// A missing file gives nullopt. Each header line switches `inKey` on or off. The first matching
// entry in a matching section wins, and everything after its first '=' is returned, so
// "/a=b/[c].html" comes back whole.
std::optional<QString> Registry::value(RegistryRoot root, const QString& key, const QString& name) {
    const QString entryName = name.isEmpty() ? kDefaultName : name;
    bool inKey = false;
    for (const Line& l : readLines(file(root))) {
        const QString line = l.decoded();
        if (line.startsWith(u'[')) inKey = isSection(line, key);
        else if (inKey && isEntry(line, entryName)) return line.mid(line.indexOf(u'=') + 1);
    }
    return std::nullopt;
}

}  // namespace common
