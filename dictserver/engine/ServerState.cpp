#include "ServerState.h"
#include "UserMapDatabase.h"

#include "common/MessageBox.h"
#include "common/TextRules.h"
#include "dictserver/engine/AddFirstECMap.h"
#include "dictserver/engine/clsAdo.h"
#include "dictserver/engine/clsDao.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <future>
#include <sys/stat.h>

using common::MsgIcon;
using common::showMessage;

namespace {
QString folderPath(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }
QString englishFile(const QString& folder) { return folderPath(folder) + QStringLiteral("Word/language1.lib"); }
QString chineseFile(const QString& folder) { return folderPath(folder) + QStringLiteral("Word/language2.lib"); }
// Where each library's exact-search table is kept between starts; "" when there is no cache.
QString tablesFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/quenvault");
}
}  // namespace

ServerState::LibraryFiles ServerState::readLibraries(const QString& programFolder) {
    const QString tables = tablesFolder();
    return {folderPath(programFolder),
            std::async(std::launch::async, clsOrvoWordLibrary::readFile, englishFile(programFolder), tables),
            std::async(std::launch::async, clsOrvoWordLibrary::readFile, chineseFile(programFolder), tables)};
}

ServerState::ServerState(const QString& programFolder) : programFolder_(folderPath(programFolder)) {
    english_.SetLibraryType(enumEnglish);
    chinese_.SetLibraryType(enumChinese);
}

ServerState::~ServerState() = default;

QString ServerState::Version() { return QStringLiteral("Version:" TARNLOW_VERSION); }

bool ServerState::start(LibraryFiles files) {
    databasePath_ = programFolder_ + QStringLiteral("Word/WordMapDB.mdb");
    if (!QFileInfo::exists(databasePath_)) databasePath_ = programFolder_ + QStringLiteral("Word/WordMapDB.mde");
    if (!QFileInfo::exists(databasePath_)) {
        if (QFileInfo::exists(programFolder_ + QStringLiteral("word.exe"))) {
            QProcess::startDetached(programFolder_ + QStringLiteral("setup.bat"), {}, programFolder_);
            showMessage(QStringLiteral("数据解压缩完毕,请重新启动程序."), MsgIcon::None);
        } else {
            showMessage(QStringLiteral("Lost File WordMapDb.mdb,Please install Product. "));
        }
        return false;
    }
    QString copyError;
    databasePath_ = userMapDatabase(databasePath_, copyError);
    if (!copyError.isEmpty()) std::fprintf(stderr, "quenvault: %s; weights cannot be saved\n", qPrintable(copyError));
    englishPath_ = englishFile(programFolder_);
    if (!QFileInfo::exists(englishPath_)) {
        showMessage(QStringLiteral("Lost File language1.lbi,Please install Product. "));
        return false;
    }
    chinesePath_ = chineseFile(programFolder_);
    if (!QFileInfo::exists(chinesePath_)) {
        showMessage(QStringLiteral("Lost File language2.lbi,Please install Product. "));
        return false;
    }

    // Reading the files is most of loading them: both are read side by side while the
    // database opens, unless they are being read already.
    if (files.folder != programFolder_ || !files.english.valid() || !files.chinese.valid())
        files = readLibraries(programFolder_);

    // Qt SQL first (it can also reach a shared database server), the sqlite3 C API otherwise.
    if (auto ado = std::make_unique<clsAdo>(); ado->CheckConn()) access_ = std::move(ado);
    else if (auto dao = std::make_unique<clsDao>(); dao->CheckConn()) access_ = std::move(dao);
    if (!access_) {
        showMessage(QStringLiteral("No Find Ado Or Dao Database Support.You Must install mdac_type.exe."));
        return false;
    }
    // Opening verifies the database already (0: it opened but is not ours); checking again
    // would count every pairing a second time.
    switch (access_->OpenFile(databasePath_, QString())) {
    case enOk:
        break;
    case enCancel:
        showMessage(databasePath_ + QStringLiteral(" File Error,this is not Product File."));
        return false;
    default:
        showMessage(databasePath_ + QStringLiteral(" File Open Error."));
        return false;
    }

    QString error;
    if (chinese_.LoadData(chinesePath_, files.chinese.get(), error) != 1) {
        showMessage(QStringLiteral("Open Chinese File Error,Please Install Product."));
        return true;
    }
    if (english_.LoadData(englishPath_, files.english.get(), error) != 1) {
        showMessage(QStringLiteral("Open English File Error,Please Install Product."));
        return true;
    }
    // While the first client connects and reads its text, not at its first search; the two
    // tables side by side. One read from the cache folder with its library is taken already;
    // one missing there is built and kept there.
    const QString tables = tablesFolder();
    english_.PrepareSearch(tables);
    chinese_.PrepareSearch(tables);
    return true;
}

namespace {

// Where `path` ends up: its own canonical form when it exists, else its folder's with its name.
QString resolved(const QString& path) {
    const QFileInfo info(path);
    if (info.exists()) return info.canonicalFilePath();
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
}

bool sameFile(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;  // hard links too
    return resolved(a) == resolved(b);
}

}  // namespace

bool ServerState::servesFile(const QString& path) const {
    if (common::trimSpaces(path).isEmpty()) return false;
    for (const QString& served : {databasePath_, englishPath_, chinesePath_})
        if (!served.isEmpty() && sameFile(path, served)) return true;
    return false;
}

void ServerState::AddFirstECMap(qint32 iEid, qint32 iCid, QString& spOutError) {
    ::AddFirstECMap(*access_, iEid, iCid, spOutError);
}
