#pragma once
// The player's registry object: on creation it stores the trainer suite's version and, when the
// browser bridge is installed beside the programs, registers the bridge's native host for the
// user's Chromium and Firefox (their menu entry then reaches the translator). Created on first
// use, once per run.
#include <QString>

class RegClass {
public:
    static constexpr char kHostName[] = "org.tarnlow.mirelight";
    static constexpr char kChromiumExtension[] = "chrome-extension://fmdhejddjjccnockanijfibfpolenmif/";
    static constexpr char kFirefoxExtension[] = "mirelight@tarnlow.org";

    // `programFolder` holds the programs; the bridge counts as installed when its host is there.
    explicit RegClass(const QString& programFolder);

    // Under the current user's root.
    void SaveUserReg(const QString& key, const QString& name, const QString& value);
    // Under the machine's "Software\Orvo\Wispen\" + sub.
    bool SaveVersionRegValue(const QString& sub, const QString& name, const QString& value);
    // Under the machine's "Software\Orvo\Wispen\English Word Wispen\" + sub.
    bool SaveRegValue(const QString& sub, const QString& name, const QString& value);

    // Where the host's manifests go: Chromium's folder of the user's configuration, Firefox's in
    // the home folder.
    static QString chromiumManifest();
    static QString firefoxManifest();

private:
    void registerBridge(const QString& hostPath);
};
