// The registry as INI files in a temporary configuration folder.
#include "common/Gb18030.h"
#include "common/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using common::Registry;
using common::RegistryRoot;

namespace {

// Points both XDG variables into a temporary folder. The machine folder is created so it is
// writable and comes first; /etc/xdg after it is never chosen.
struct TemporaryConfig {
    QTemporaryDir dir;
    TemporaryConfig() {
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/user").toLocal8Bit());
        QDir().mkpath(dir.path() + "/machine");
        qputenv("XDG_CONFIG_DIRS", (dir.path() + "/machine:/etc/xdg").toLocal8Bit());
    }
    // Unset again so later tests see the real environment.
    ~TemporaryConfig() {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_CONFIG_DIRS");
    }
    // A missing file reads as empty bytes.
    QByteArray bytes(RegistryRoot root) const {
        QFile file(Registry::file(root));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

}  // namespace

TEST(Registry, KeysAndValuesLiveInOneFilePerRoot) {
    TemporaryConfig config;
    EXPECT_EQ(Registry::file(RegistryRoot::LocalMachine), config.dir.path() + "/machine/tarnlow/registry.ini");
    EXPECT_EQ(Registry::file(RegistryRoot::CurrentUser), config.dir.path() + "/user/tarnlow/registry.ini");
    const QString key = QStringLiteral("Software\\Orvo\\Wispen\\English Word Wispen");
    // The first write creates the file with the key's section; the HelpTip key becomes a second
    // section after a blank line; "Other" joins the first section.
    ASSERT_TRUE(Registry::setValue(RegistryRoot::LocalMachine, key, "Verison", "5.0"));
    ASSERT_TRUE(Registry::setValue(RegistryRoot::LocalMachine, key + "\\HelpTip", "FlickmoorPlayer", "1"));
    ASSERT_TRUE(Registry::setValue(RegistryRoot::LocalMachine, key, "Other", "x"));
    // Written again: replaced in place, the name matched without regard to case.
    ASSERT_TRUE(Registry::setValue(RegistryRoot::LocalMachine, key.toUpper(), "verison", "5.1"));
    // "Other=x" lands after "verison" and before the blank line that parts the sections.
    EXPECT_EQ(config.bytes(RegistryRoot::LocalMachine),
              "[Software\\Orvo\\Wispen\\English Word Wispen]\nverison=5.1\nOther=x\n\n"
              "[Software\\Orvo\\Wispen\\English Word Wispen\\HelpTip]\nFlickmoorPlayer=1\n");
    EXPECT_EQ(Registry::value(RegistryRoot::LocalMachine, key, "VERISON"), "5.1");
    EXPECT_EQ(Registry::value(RegistryRoot::LocalMachine, key, "missing"), std::nullopt);
    // Each root has its own file, so the user's file holds nothing the machine's does.
    EXPECT_EQ(Registry::value(RegistryRoot::CurrentUser, key, "Verison"), std::nullopt) << "the other root";

    // The default value, a Chinese key name in the code page, data holding '=' and brackets.
    const QString menu = QStringLiteral("Software\\MenuExt\\英译中->Wispen即看即译VVV");
    // An empty name is stored as "@"; data holding '=' and brackets is still read back whole.
    ASSERT_TRUE(Registry::setValue(RegistryRoot::CurrentUser, menu, {}, "/a=b/[c].html"));
    EXPECT_EQ(Registry::value(RegistryRoot::CurrentUser, menu, {}), "/a=b/[c].html");
    // The key name is stored in the code page's bytes, not in UTF-8.
    EXPECT_TRUE(config.bytes(RegistryRoot::CurrentUser).contains(common::toCodePage(u"[Software\\MenuExt\\英译中")));
}

TEST(Registry, RefusesWhatTheFileCannotHoldAndKeepsTheFile) {
    TemporaryConfig config;
    ASSERT_TRUE(Registry::setValue(RegistryRoot::CurrentUser, "Key", "a", "1"));
    const QByteArray before = config.bytes(RegistryRoot::CurrentUser);
    const struct {
        const char* what;
        QString key, name, data;
    } refused[] = {
        {"empty key", "", "a", "1"},
        {"bracket in key", "K]ey", "a", "1"},
        {"line break in key", "K\ney", "a", "1"},
        {"'=' in name", "Key", "a=b", "1"},
        {"name that reads as a section", "Key", "[x", "1"},
        {"line break in data", "Key", "a", "1\r\n[Evil]"},
    };
    // Each refusal must come with a reason.
    for (const auto& c : refused) {
        QString error;
        EXPECT_FALSE(Registry::setValue(RegistryRoot::CurrentUser, c.key, c.name, c.data, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    // No refused call may touch the file.
    EXPECT_EQ(config.bytes(RegistryRoot::CurrentUser), before);
}

TEST(Registry, MachineRootFallsBackToTheUsersFolder) {
    TemporaryConfig config;
    // The only listed folder does not exist, so the machine root uses the user's folder.
    qputenv("XDG_CONFIG_DIRS", (config.dir.path() + "/absent").toLocal8Bit());
    EXPECT_EQ(Registry::file(RegistryRoot::LocalMachine), config.dir.path() + "/user/tarnlow/registry.ini");
}

// Another program's entries may hold bytes that are not in the code page, NULs or CRLF line ends:
// writing one value changes that value's line and nothing else.
TEST(Registry, WritingOneValueKeepsEveryOtherByte) {
    QFile hostile(qEnvironmentVariable("SHARED_DATA") + QStringLiteral("/hostile/ini/registry-before.ini"));
    if (!hostile.open(QIODevice::ReadOnly)) GTEST_SKIP() << "shared data missing: " << hostile.fileName().toStdString();
    const QByteArray before = hostile.readAll();
    const QString key = QStringLiteral("Software\\Orvo\\Wispen\\English Word Wispen");
    // Per the expected bytes: the value is replaced in its own line; a new entry follows the key's
    // existing entries with CRLF; a new key adds a blank line and its section at the end; a last
    // line without an end gets the file's "\r\n"; and in the LF file "y" goes before the blank
    // line while [B]'s CRLF and raw bytes are kept.
    const struct { const char* what; QByteArray file; QString key, name; QByteArray after; } cases[] = {
        {"a value replaced", before, key, "Verison", QByteArray(before).replace("Verison=4.0", "Verison=5.1")},
        {"a value added", before, key, "New", before + "New=5.1\r\n"},
        {"a key added", before, "Added", "New", before + "\r\n[Added]\r\nNew=5.1\r\n"},
        {"a last line without a line end", "[A]\r\nx=\x80\xff", "A", "y", "[A]\r\nx=\x80\xff\r\ny=5.1\r\n"},
        {"line feeds kept", "[A]\nx=1\n\n[B]\r\nz=\x81\r\n", "A", "y", "[A]\nx=1\ny=5.1\n\n[B]\r\nz=\x81\r\n"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh folder, so one case's result cannot leak into the next.
        TemporaryConfig config;
        const QString path = Registry::file(RegistryRoot::CurrentUser);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        file.close();
        ASSERT_TRUE(Registry::setValue(RegistryRoot::CurrentUser, c.key, c.name, "5.1")) << c.what;
        EXPECT_EQ(config.bytes(RegistryRoot::CurrentUser), c.after) << c.what;
        // The value also reads back through `value`, even with bytes that are not in the code page
        // nearby.
        EXPECT_EQ(Registry::value(RegistryRoot::CurrentUser, c.key, c.name), "5.1") << c.what;
    }
}
