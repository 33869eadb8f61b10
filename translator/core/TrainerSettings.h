#pragma once
// A learner's own settings for the trainer's word files that come with the suite (Wispen/
// beside the programs): a system library naming them and the INI file naming that, written
// into the learner's system root the first time the translator finds none there.
#include <QString>

namespace trainersettings {

// Wispen/ in the program folder.
QString installedWordFolder();

// When `systemRoot` has no WordWispon.ini and `wordFolder` holds the five word files, writes
// System.mdb and WordWispon.ini into `systemRoot`, with its temp/ folder. Settings already
// there are never replaced. False with `error` only when they could not be written.
bool writeOnFirstUse(const QString& systemRoot, const QString& wordFolder, QString& error);

}  // namespace trainersettings
