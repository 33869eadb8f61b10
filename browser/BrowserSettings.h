#pragma once
// What the browser remembers between runs, in an INI file of the user's configuration folder:
// window size, split position, match mode and recent searches. A file that cannot be read,
// or a value out of range, is ignored: the browser then starts with its defaults.
#include <QSize>
#include <QString>
#include <QStringList>

struct BrowserSettings {
    QSize size;               // invalid: the default size
    double splitPercent = 40;
    int matchMode = 0;        // 0 exact, 1 prefix, 2 suffix, 3 anywhere
    QStringList history;

    // $XDG_CONFIG_HOME/tarnlow/quenscope.ini
    static QString defaultPath();
    static BrowserSettings load(const QString& path);
    // False when the file could not be written (the previous one then stays).
    bool save(const QString& path) const;
};
