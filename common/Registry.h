#pragma once
// The registry as INI files, one per root: `<folder>/tarnlow/registry.ini`, where the folder is
// $XDG_CONFIG_HOME (~/.config) for the current user and, for the machine, the first folder of
// $XDG_CONFIG_DIRS (/etc/xdg) when it can be written, else the user's. A key is a section named by
// its path ("Software\Orvo\Wispen"), a value a line `name=data`; the key's default value is named
// "@". Names match without regard to letter case, as registry names do. Files are in the system
// code page (GB18030) and are replaced whole, so a failed write leaves the previous file; the
// lines a write does not change keep their bytes and line ends.
#include <QString>
#include <optional>

namespace common {

enum class RegistryRoot { CurrentUser, LocalMachine };

class Registry {
public:
    static QString file(RegistryRoot root);
    // Creates the key when it is missing and writes the value. False (with `error`) when the key
    // or name cannot be stored (empty, a line break, a bracket or '=' where it would change the
    // file's meaning) or the file cannot be written.
    static bool setValue(RegistryRoot root, const QString& key, const QString& name, const QString& data,
                         QString* error = nullptr);
    static std::optional<QString> value(RegistryRoot root, const QString& key, const QString& name);
};

}  // namespace common
