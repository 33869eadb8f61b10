// The registry object in a temporary home: the version value, the tips setting, and the
// bridge's host manifests when the host stands in the program folder.
#include "RegClass.h"
#include "common/Registry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using common::Registry;
using common::RegistryRoot;

namespace {

// Points HOME, XDG_CONFIG_HOME and XDG_CONFIG_DIRS into a fresh temporary directory for one test's
// lifetime, so the registry object writes nowhere else. The `machine` folder is created up front
// so XDG_CONFIG_DIRS names a folder that exists.
struct TemporaryHome {
    QTemporaryDir dir;
    // Member initialisers run before the constructor body, so this captures the caller's HOME
    // before the constructor overwrites it.
    QByteArray oldHome = qgetenv("HOME");
    TemporaryHome() {
        qputenv("HOME", dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/.config").toLocal8Bit());
        QDir().mkpath(dir.path() + "/machine");
        qputenv("XDG_CONFIG_DIRS", (dir.path() + "/machine").toLocal8Bit());
    }
    // HOME goes back to the value captured at construction; the two XDG variables are removed
    // rather than restored.
    ~TemporaryHome() {
        qputenv("HOME", oldHome);
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_CONFIG_DIRS");
    }
    // The folder handed to `RegClass` as its program folder; it exists only after `installHost()`
    // or an explicit `mkpath`.
    QString programs() const { return dir.path() + "/bin"; }
    // Creates an empty host file with owner-execute added to its permissions. `ASSERT_TRUE` inside
    // a void helper only returns from the helper, so a failed open does not stop the calling test
    // by itself.
    void installHost() const {
        QDir().mkpath(programs());
        QFile host(programs() + "/mirelight-host");
        ASSERT_TRUE(host.open(QIODevice::WriteOnly));
        host.setPermissions(host.permissions() | QFile::ExeOwner);
    }
};

// Yields an empty object when the file cannot be opened, so a missing manifest makes the field
// checks fail instead of crashing.
QJsonObject manifest(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

const QString kWispen = QStringLiteral("Software\\Orvo\\Wispen\\English Word Wispen");

}  // namespace

// With no host in the program folder, the constructor still writes the `Verison` value, and no
// manifest appears. `SaveRegValue` with a section name writes under the `\HelpTip` subkey of the
// same path.
TEST(RegClass, WithoutTheBridgeWritesTheVersionOnly) {
    TemporaryHome home;
    RegClass registry(home.programs());
    EXPECT_EQ(Registry::value(RegistryRoot::LocalMachine, kWispen, "Verison"), "5.0");
    EXPECT_FALSE(QFile::exists(RegClass::chromiumManifest()));
    EXPECT_FALSE(QFile::exists(RegClass::firefoxManifest()));
    EXPECT_TRUE(registry.SaveRegValue("HelpTip", "FlickmoorPlayer", "0"));
    EXPECT_EQ(Registry::value(RegistryRoot::LocalMachine, kWispen + "\\HelpTip", "FlickmoorPlayer"), "0");
}

// With an executable host present, both manifests land under the temporary home and name the
// host's full path. Chromium lists origins while Firefox lists extensions and has no
// `allowed_origins` key. A per-user menu extension key also gets the host path as its unnamed
// value.
TEST(RegClass, RegistersTheBridgeHostForChromiumAndFirefox) {
    TemporaryHome home;
    home.installHost();
    RegClass registry(home.programs());
    EXPECT_EQ(RegClass::chromiumManifest(), home.dir.path() + "/.config/chromium/NativeMessagingHosts/org.tarnlow.mirelight.json");
    EXPECT_EQ(RegClass::firefoxManifest(), home.dir.path() + "/.mozilla/native-messaging-hosts/org.tarnlow.mirelight.json");
    const QString host = home.programs() + "/mirelight-host";
    const QJsonObject chromium = manifest(RegClass::chromiumManifest());
    EXPECT_EQ(chromium.value("name").toString(), "org.tarnlow.mirelight");
    EXPECT_EQ(chromium.value("path").toString(), host);
    EXPECT_EQ(chromium.value("type").toString(), "stdio");
    EXPECT_EQ(chromium.value("allowed_origins").toArray().first().toString(), RegClass::kChromiumExtension);
    const QJsonObject firefox = manifest(RegClass::firefoxManifest());
    EXPECT_EQ(firefox.value("path").toString(), host);
    EXPECT_EQ(firefox.value("allowed_extensions").toArray().first().toString(), RegClass::kFirefoxExtension);
    EXPECT_FALSE(firefox.contains("allowed_origins"));
    EXPECT_EQ(Registry::value(RegistryRoot::CurrentUser,
                              QStringLiteral("Software\\Microsoft\\Internet Explorer\\MenuExt\\英译中->Wispen即看即译VVV"), {}),
              host);
    EXPECT_EQ(Registry::value(RegistryRoot::LocalMachine, kWispen, "Verison"), "5.0");
}

// A host file that cannot run is no installed bridge.
TEST(RegClass, AHostThatCannotRunIsNotRegistered) {
    // The host file exists but carries only owner read/write bits, so the constructor must treat
    // it as absent and write no Chromium manifest.
    TemporaryHome home;
    QDir().mkpath(home.programs());
    QFile host(home.programs() + "/mirelight-host");
    ASSERT_TRUE(host.open(QIODevice::WriteOnly));
    host.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    RegClass registry(home.programs());
    EXPECT_FALSE(QFile::exists(RegClass::chromiumManifest()));
}
