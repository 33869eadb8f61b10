#include "Registry.h"

#include "FileWrite.h"
#include "Gb18030.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace common {

namespace {

const QString kDefaultName = QStringLiteral("@");

QString machineFolder() {
    const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    const QString first = dirs.isEmpty() ? QStringLiteral("/etc/xdg") : dirs.section(u':', 0, 0);
    const QFileInfo folder(first);
    if (folder.isDir() && folder.isWritable()) return first;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

bool hasBreak(const QString& text) { return text.contains(u'\n') || text.contains(u'\r'); }

QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    QStringList lines = fromCodePage(std::string_view(bytes.constData(), size_t(bytes.size()))).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool isSection(const QString& line, const QString& key) {
    return line.startsWith(u'[') && line.endsWith(u']') && line.mid(1, line.size() - 2).compare(key, Qt::CaseInsensitive) == 0;
}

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
    if (key.isEmpty() || key.contains(u']') || hasBreak(key)) reason = QStringLiteral("the key name \"%1\" cannot be stored").arg(key);
    else if (entryName.contains(u'=') || entryName.startsWith(u'[') || hasBreak(entryName))
        reason = QStringLiteral("the value name \"%1\" cannot be stored").arg(name);
    else if (hasBreak(data)) reason = QStringLiteral("a value cannot hold a line break");
    if (!reason.isEmpty()) {
        if (error) *error = reason;
        return false;
    }
    const QString path = file(root);
    QStringList lines = readLines(path);
    const QString entry = entryName + u'=' + data;
    const qsizetype section = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return isSection(l, key); }) - lines.begin();
    if (section == lines.size()) {
        if (!lines.isEmpty()) lines << QString();
        lines << u'[' + key + u']' << entry;
    } else {
        qsizetype end = section + 1;
        while (end < lines.size() && !lines[end].startsWith(u'[')) ++end;
        qsizetype at = section + 1;
        while (at < end && !isEntry(lines[at], entryName)) ++at;
        if (at < end) {
            lines[at] = entry;
        } else {
            // After the section's last entry, before the blank lines that part it from the next.
            qsizetype insert = end;
            while (insert > section + 1 && lines[insert - 1].isEmpty()) --insert;
            lines.insert(insert, entry);
        }
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!writeFile(path, toCodePage(lines.join(u'\n') + u'\n'), reason)) {
        if (error) *error = path + QStringLiteral(": ") + reason;
        return false;
    }
    return true;
}

std::optional<QString> Registry::value(RegistryRoot root, const QString& key, const QString& name) {
    const QString entryName = name.isEmpty() ? kDefaultName : name;
    bool inKey = false;
    for (const QString& line : readLines(file(root))) {
        if (line.startsWith(u'[')) inKey = isSection(line, key);
        else if (inKey && isEntry(line, entryName)) return line.mid(line.indexOf(u'=') + 1);
    }
    return std::nullopt;
}

}  // namespace common
