#pragma once
// Where the translator finds the trainer's set-up and leaves its own files. Each folder name
// ends in a slash.
//  - system root: $SystemRoot when set, else $XDG_CONFIG_HOME/tarnlow/systemroot/
//    (holds WordWispon.ini; word lists go to its temp/ folder);
//  - common program files: $CommonProgramFiles when set, else $XDG_CONFIG_HOME/tarnlow/commonfiles/;
//  - trace files novel.txt and novel.html: $XDG_CACHE_HOME/tarnlow/;
//  - this library's own folder: the program folder, installed or in the build tree.
#include <QString>

namespace systemfolders {

QString systemRoot();
QString commonProgramFiles();
QString traceFolder();
QString libraryFolder();

}  // namespace systemfolders
