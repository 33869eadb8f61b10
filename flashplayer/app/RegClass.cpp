/*
 * Records the suite's version under the machine root and, when an executable host program stands
 * in the program folder, registers that host: one native-messaging manifest in each of two
 * per-user browser folders and a current-user menu key whose value is the host's path. The
 * constructor runs it all in that order. registerBridge gives writeManifest each browser's own
 * allow-list key, then gives SaveUserReg the menu key. No failure reaches the constructor's
 * caller.
 */
#include "RegClass.h"

#include "common/FileWrite.h"
#include "common/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

// Ends in a backslash because the sub keys are appended to it directly.
const QString kWispenKey = QStringLiteral("Software\\Orvo\\Wispen\\");
const QString kMenuKey = QStringLiteral("Software\\Microsoft\\Internet Explorer\\MenuExt\\英译中->Wispen即看即译VVV");

// Takes the manifest by value, so the allow-list entry the caller put in stays and the four shared
// fields are added beside it.
void writeManifest(const QString& path, QJsonObject manifest, const QString& hostPath) {
    manifest.insert("name", QString::fromLatin1(RegClass::kHostName));
    manifest.insert("description", QStringLiteral("Mirelight web-page translator"));
    manifest.insert("path", hostPath);
    manifest.insert("type", QStringLiteral("stdio"));
    QString error;
    // Registration is silent: a folder that cannot be made or written leaves that browser out.
    if (QDir().mkpath(QFileInfo(path).absolutePath()))
        common::writeFile(path, QJsonDocument(manifest).toJson(), error);
}

}  // namespace

RegClass::RegClass(const QString& programFolder) {
    SaveVersionRegValue(QStringLiteral("English Word Wispen"), QStringLiteral("Verison"), QStringLiteral("5.0"));
    const QFileInfo host(QDir(programFolder).filePath(QStringLiteral("mirelight-host")));
    // A missing, non-regular or non-executable host skips all registration; the version value has
    // already been written by then.
    if (host.isFile() && host.isExecutable()) registerBridge(host.absoluteFilePath());
}

void RegClass::registerBridge(const QString& hostPath) {
    writeManifest(chromiumManifest(), {{"allowed_origins", QJsonArray{QString::fromLatin1(kChromiumExtension)}}}, hostPath);
    writeManifest(firefoxManifest(), {{"allowed_extensions", QJsonArray{QString::fromLatin1(kFirefoxExtension)}}}, hostPath);
    SaveUserReg(kMenuKey, QString(), hostPath);
}

QString RegClass::chromiumManifest() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/chromium/NativeMessagingHosts/") + QString::fromLatin1(kHostName) + QStringLiteral(".json");
}

QString RegClass::firefoxManifest() {
    return QDir::homePath() + QStringLiteral("/.mozilla/native-messaging-hosts/") + QString::fromLatin1(kHostName) +
           QStringLiteral(".json");
}

void RegClass::SaveUserReg(const QString& key, const QString& name, const QString& value) {
    common::Registry::setValue(common::RegistryRoot::CurrentUser, key, name, value);
}

bool RegClass::SaveVersionRegValue(const QString& sub, const QString& name, const QString& value) {
    return common::Registry::setValue(common::RegistryRoot::LocalMachine, kWispenKey + sub, name, value);
}

// For example, sub "HelpTip" gives kWispenKey + "English Word Wispen\HelpTip", the key the tests
// read the tips setting from.
bool RegClass::SaveRegValue(const QString& sub, const QString& name, const QString& value) {
    return common::Registry::setValue(common::RegistryRoot::LocalMachine,
                                      kWispenKey + QStringLiteral("English Word Wispen\\") + sub, name, value);
}
