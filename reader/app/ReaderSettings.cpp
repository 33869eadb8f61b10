/*
 * Keeps the reader's settings in one INI file through QSettings. The constructor opens the file.
 * If QSettings reports an error, it moves the file aside and starts again with the defaults. Other
 * methods either use store_ directly or open a second QSettings on the same file name. Each value
 * read is checked for type and range, and a missing or bad value leaves the caller's value, or the
 * control's default, in place.
 */
#include "reader/app/ReaderSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kDisplay = QStringLiteral("Display/");

// An integer setting within [low, high]; anything else keeps `value`.
void readInt(const QSettings& s, const QString& key, qint16& value, int low, int high) {
    // Non-integers and values outside low..high are ignored. For example, EnglishFontSize 14
    // against 9..12 keeps the current size.
    bool ok = false;
    const int stored = s.value(key).toInt(&ok);
    if (ok && stored >= low && stored <= high) value = qint16(stored);
}

// Accepts true, false, 1 or 0 in any case after trimming. Anything else, such as "yes", leaves
// value unchanged.
void readBool(const QSettings& s, const QString& key, bool& value) {
    const QString stored = s.value(key).toString().trimmed().toLower();
    if (stored == u"true" || stored == u"1") value = true;
    else if (stored == u"false" || stored == u"0") value = false;
}

// A name that is empty, longer than 64 characters or contains NUL is ignored.
void readFont(const QSettings& s, const QString& key, QString& value) {
    const QString stored = s.value(key).toString().trimmed();
    if (!stored.isEmpty() && stored.size() <= 64 && !stored.contains(QChar(0))) value = stored;
}

}  // namespace

QString ReaderSettings::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tarnlow/tarnlow.conf");
}

ReaderSettings::ReaderSettings(const QString& path) {
    const QString file = path.isEmpty() ? defaultPath() : path;
    // Creates the config folder first, so that QSettings has somewhere to write the file later.
    QDir().mkpath(QFileInfo(file).absolutePath());
    store_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
    if (store_->status() == QSettings::NoError) return;
    // Qt neither reads nor rewrites a file it cannot parse: keep it for the user to look at
    // and start again from the defaults.
    store_.reset();
    // An older .unreadable copy is removed first, since QFile::rename does not overwrite an
    // existing file. The first QSettings is released before the move. An empty setAside_ means
    // nothing was moved.
    setAside_ = file + QStringLiteral(".unreadable");
    QFile::remove(setAside_);
    if (!QFile::rename(file, setAside_)) setAside_.clear();
    store_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

std::unique_ptr<QSettings> ReaderSettings::group(const QString& name) const {
    // A separate QSettings on the same file, so beginGroup here leaves store_'s group untouched.
    // The caller owns it.
    auto settings = std::make_unique<QSettings>(store_->fileName(), QSettings::IniFormat);
    settings->beginGroup(name);
    return settings;
}

std::unique_ptr<QSettings> ReaderSettings::pageViewStore() {
    auto settings = group(QStringLiteral("Tarnlow"));
    const struct {
        const char* key;
        int low, high;
    } ranges[] = {{"PageStyle", 0, 2}, {"ModeStyle", 0, 1 << 30}, {"PageSize", 1, 118}, {"Orientation", 1, 2}};
    // Unreadable or out-of-range values are removed from the file itself, so the page view falls
    // back to its defaults from now on. For example, PageSize 0 is removed because the range
    // starts at 1.
    for (const auto& r : ranges) {
        const QString key = QLatin1String(r.key);
        if (!settings->contains(key)) continue;
        bool ok = false;
        const int value = settings->value(key).toInt(&ok);
        if (!ok || value < r.low || value > r.high) settings->remove(key);
    }
    // Enabled is removed only when present and not "true" or "false" after trimming and lowering
    // the case. An absent key is left absent.
    const QString enabled = settings->value(QStringLiteral("Enabled")).toString().trimmed().toLower();
    if (settings->contains(QStringLiteral("Enabled")) && enabled != u"true" && enabled != u"false")
        settings->remove(QStringLiteral("Enabled"));
    if (settings->value(QStringLiteral("ToolTipText")).toString().size() > 200) settings->remove(QStringLiteral("ToolTipText"));
    return settings;
}

// The display flags and sizes are read under Display/, and the fonts are read under Fonts/.
void ReaderSettings::loadDisplay(clsNovelValue& v) const {
    const QSettings& s = *store_;
    readBool(s, kDisplay + QStringLiteral("HideCX"), v.bHideCX);
    readBool(s, kDisplay + QStringLiteral("HideChinese"), v.bHideChinese);
    readBool(s, kDisplay + QStringLiteral("HidePron"), v.bHidePron);
    readBool(s, kDisplay + QStringLiteral("RefreshOnChange"), v.bRefshonChange);
    readInt(s, kDisplay + QStringLiteral("EnglishFontSize"), v.iEnglishFontSize, 9, 12);
    readInt(s, kDisplay + QStringLiteral("WordSpaceWidth"), v.iWordSpearWidth, 50, 460);
    readInt(s, kDisplay + QStringLiteral("EnglishStyle"), v.enEnglishStyle, 0, 2);
    readFont(s, QStringLiteral("Fonts/ChineseName"), v.sChineseFontName);
    readInt(s, QStringLiteral("Fonts/ChineseSize"), v.sChineseFontSize, 6, 72);
    readFont(s, QStringLiteral("Fonts/EnglishName"), v.sEnglishFontName);
    readInt(s, QStringLiteral("Fonts/EnglishSize"), v.sEnglishFontSize, 6, 72);
}

// Writes every field without range checks. An out-of-range value is rejected again by loadDisplay
// on the next read.
void ReaderSettings::saveDisplay(const clsNovelValue& v) {
    QSettings& s = *store_;
    s.setValue(kDisplay + QStringLiteral("HideCX"), v.bHideCX);
    s.setValue(kDisplay + QStringLiteral("HideChinese"), v.bHideChinese);
    s.setValue(kDisplay + QStringLiteral("HidePron"), v.bHidePron);
    s.setValue(kDisplay + QStringLiteral("RefreshOnChange"), v.bRefshonChange);
    s.setValue(kDisplay + QStringLiteral("EnglishFontSize"), v.iEnglishFontSize);
    s.setValue(kDisplay + QStringLiteral("WordSpaceWidth"), v.iWordSpearWidth);
    s.setValue(kDisplay + QStringLiteral("EnglishStyle"), v.enEnglishStyle);
    s.setValue(QStringLiteral("Fonts/ChineseName"), v.sChineseFontName);
    s.setValue(QStringLiteral("Fonts/ChineseSize"), v.sChineseFontSize);
    s.setValue(QStringLiteral("Fonts/EnglishName"), v.sEnglishFontName);
    s.setValue(QStringLiteral("Fonts/EnglishSize"), v.sEnglishFontSize);
}

bool ReaderSettings::showRowState() const {
    // Missing or unreadable, the row state is hidden.
    bool show = false;
    readBool(*store_, kDisplay + QStringLiteral("ShowRowState"), show);
    return show;
}

void ReaderSettings::setShowRowState(bool show) { store_->setValue(kDisplay + QStringLiteral("ShowRowState"), show); }

// Skips empty paths, paths containing NUL and duplicates, keeping the first occurrence. It stops
// at kRecentCount entries. Paths are not checked for existence.
QStringList ReaderSettings::recentDocuments() const {
    QStringList paths;
    for (const QString& path : store_->value(QStringLiteral("Recent/Documents")).toStringList()) {
        if (path.isEmpty() || path.contains(QChar(0)) || paths.contains(path)) continue;
        paths << path;
        if (paths.size() == kRecentCount) break;
    }
    return paths;
}

// Moves the path to the front in absolute form. With eight entries already stored, a new one goes
// first and the oldest is dropped.
void ReaderSettings::addRecent(const QString& path) {
    QStringList paths = recentDocuments();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    paths.removeAll(absolute);
    paths.prepend(absolute);
    store_->setValue(QStringLiteral("Recent/Documents"), paths.mid(0, kRecentCount));
}
