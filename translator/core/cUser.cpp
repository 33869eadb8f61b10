/*
 * Reads the system library file: fixed-width path fields and a flag, a header with the user count,
 * then the user records. LoadUserDefine fills loaded_ from the file and copies it to working_,
 * where fillDefaults replaces blank or missing paths by files in the default folder. The path
 * accessors then try working_ before loaded_ and return a path only where a file exists.
 */
#include "cUser.h"

#include "OrvoLayout.h"
#include "SystemFolders.h"
#include "common/TextRules.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool isFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

QString withoutNul(QString text) { return text.remove(QChar(0)); }

}  // namespace

cUser::cUser(QString defaultFolder) : defaultFolder_(std::move(defaultFolder)) {
    // fillDefaults appends the file names straight to this folder.
    if (!defaultFolder_.endsWith(u'/')) defaultFolder_ += u'/';
}

QString cUser::libraryWordFolder() { return systemfolders::libraryFolder() + QStringLiteral("word/"); }

bool cUser::LoadUserDefine(const QString& spFile) {
    users_.clear();
    userCount_ = 0;
    QFile file(spFile);
    if (!QFileInfo(spFile).isFile() || !file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = file.readAll();
    const qsizetype actual = bytes.size();
    // A truncated file reads as zero bytes past its end: blank paths, no users.
    const qsizetype wanted = syslib::kPathsRecord + syslib::kHeaderRecord;
    // Padding keeps the reads of the paths, the flag and the user count inside the buffer.
    if (bytes.size() < wanted) bytes.append(wanted - bytes.size(), '\0');

    for (int i = 0; i < syslib::kPathCount; ++i)
        loaded_.path[i] = withoutNul(orvo::readText(bytes.constData() + i * syslib::kPathWidth, syslib::kPathWidth));
    loaded_.flag = qFromLittleEndian<qint16>(bytes.constData() + syslib::kFlagOffset);
    working_ = loaded_;
    fillDefaults();

    userCount_ = orvo::readInt(bytes.constData() + syslib::kPathsRecord + syslib::kUserCountOffset);
    // The 64-bit counter and the check against the real size keep a large count from reading past
    // the file; a negative count reads no user.
    for (qint64 n = 0; n <= qint64(userCount_); ++n) {
        const qsizetype at = wanted + n * syslib::kUserRecord;
        if (at + syslib::kUserRecord > actual) break;  // records the file does not hold
        const char* p = bytes.constData() + at;
        users_.push_back({orvo::readInt(p), orvo::readText(p + syslib::kUserNameOffset, syslib::kUserNameWidth),
                          orvo::readText(p + syslib::kUserFileOffset, syslib::kUserFileWidth)});
    }
    return true;
}

void cUser::fillDefaults() {
    for (int i = 0; i < syslib::kPathCount; ++i) {
        QString& path = working_.path[i];
        const QString fallback = defaultFolder_ + QLatin1String(syslib::kDefaultNames[i]);
        // A blank field takes the default file; a field naming no file takes the default only if
        // that exists, else it becomes empty.
        if (common::trimSpaces(path).isEmpty()) path = fallback;
        else if (!isFile(path)) path = isFile(fallback) ? fallback : QString();
    }
    working_.flag = -1;
    if (loaded_.flag != -1) {
        for (int i = 0; i < syslib::kPathCount; ++i)
            if (isFile(loaded_.path[i])) loaded_.path[i] = working_.path[i];
        loaded_.flag = -1;
    }
}

QString cUser::path(syslib::Path which) const {
    for (const Paths* paths : {&working_, &loaded_}) {
        const QString path = common::trimSpaces(withoutNul(paths->path[which]));
        // Before any load both flags are 0, so every path comes back empty.
        if (paths->flag == -1 && isFile(path)) return path;
    }
    return {};
}
