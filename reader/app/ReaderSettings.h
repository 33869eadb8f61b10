#pragma once
// The reader's settings: fonts, display options, window geometry, the stored properties of
// its controls and the recent documents, in an INI file in the user's config folder. A file
// that cannot be read as settings is set aside and the defaults are used.
#include "reader/core/clsNovelValue.h"

#include <QSettings>
#include <QStringList>
#include <memory>

class ReaderSettings {
public:
    static constexpr int kRecentCount = 8;

    // `path` empty: the default place.
    explicit ReaderSettings(const QString& path = {});
    static QString defaultPath();

    QSettings& store() { return *store_; }
    // The same file seen from inside one group, for a control that stores its own properties.
    std::unique_ptr<QSettings> group(const QString& name) const;
    // The page view's group, with values it could not use removed (it then takes its defaults).
    std::unique_ptr<QSettings> pageViewStore();
    QString path() const { return store_->fileName(); }
    // The name the unreadable file was moved to; empty when it was read.
    QString setAside() const { return setAside_; }

    // Values that are missing or out of range keep what `display` already holds.
    void loadDisplay(clsNovelValue& display) const;
    void saveDisplay(const clsNovelValue& display);
    bool showRowState() const;
    void setShowRowState(bool show);

    QStringList recentDocuments() const;
    void addRecent(const QString& path);

private:
    std::unique_ptr<QSettings> store_;
    QString setAside_;
};
