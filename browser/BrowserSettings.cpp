/*
 * Reads and writes the browser's remembered settings as an INI file through QSettings. load starts
 * from a default-constructed struct and replaces a field only when its stored value parses and
 * lies in range, so a missing file, a read error or a bad key leaves that field at its default.
 * save clears the file and rewrites every field from the current values, then reports whether the
 * write succeeded.
 */
#include "browser/BrowserSettings.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>
#include <cmath>

Q_LOGGING_CATEGORY(lcBrowserSettings, "tarnlow.quenscope.settings")

namespace {

// Upper bound in pixels for a stored window width or height; load drops anything larger.
constexpr int kMaxSide = 20000;

}  // namespace

QString BrowserSettings::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tarnlow/quenscope.ini");
}

BrowserSettings BrowserSettings::load(const QString& path) {
    BrowserSettings s;
    // A missing path, or one that names a directory, gives the defaults without opening QSettings.
    if (!QFileInfo(path).isFile()) return s;
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        qCWarning(lcBrowserSettings) << path << "cannot be read; the defaults are used";
        return s;
    }
    bool wOk = false, hOk = false;
    const int w = file.value(QStringLiteral("Window/Width")).toInt(&wOk);
    const int h = file.value(QStringLiteral("Window/Height")).toInt(&hOk);
    // Both sides must parse and lie in 1..20000, or size stays invalid; for example 1200 by 0
    // keeps the default size.
    if (wOk && hOk && w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide) s.size = QSize(w, h);
    bool ok = false;
    const double split = file.value(QStringLiteral("Window/SplitPercent")).toDouble(&ok);
    // isfinite rejects NaN and infinity before the 5..95 check; a stored 3.5 keeps the default 40.
    if (ok && std::isfinite(split) && split >= 5 && split <= 95) s.splitPercent = split;
    const int mode = file.value(QStringLiteral("Search/Match")).toInt(&ok);
    if (ok && mode >= 0 && mode <= 3) s.matchMode = mode;
    // Empty entries are skipped, and at most 20 are kept, each cut to 10000 characters; entries
    // after the twentieth are dropped.
    for (const QString& text : file.value(QStringLiteral("Search/History")).toStringList())
        if (!text.isEmpty() && s.history.size() < 20) s.history << text.left(10000);
    return s;
}

bool BrowserSettings::save(const QString& path) const {
    QSettings file(path, QSettings::IniFormat);
    file.clear();  // nothing of a broken file is carried over
    // With an invalid size no width or height is written, so the next load leaves size invalid
    // too.
    if (size.isValid()) {
        file.setValue(QStringLiteral("Window/Width"), size.width());
        file.setValue(QStringLiteral("Window/Height"), size.height());
    }
    file.setValue(QStringLiteral("Window/SplitPercent"), splitPercent);
    file.setValue(QStringLiteral("Search/Match"), matchMode);
    file.setValue(QStringLiteral("Search/History"), history);
    // sync writes now, so the status checked next reflects this write.
    file.sync();
    return file.status() == QSettings::NoError;
}
