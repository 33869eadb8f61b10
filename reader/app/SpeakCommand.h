#pragma once
// tarnlow speak: says a text aloud as the reader would, or writes it into a WAV file; tells
// why when speech is not ready.
#include <QStringList>

namespace speakcommand {

bool isSpeakCommand(const QString& command);
// `args` are the arguments after the program name, starting with the command.
int run(const QStringList& args);

}  // namespace speakcommand
