/*
 * Runs the speak command: gathers the words and an optional -o path, then either synthesizes the
 * text and writes it as a WAV file, or speaks it and waits until speech ends. Exit code 0 on
 * success, 1 when speech or writing fails, 2 when no words are given.
 */
#include "reader/app/SpeakCommand.h"

#include "common/FileWrite.h"
#include "common/ProgressLines.h"
#include "shared/controls/clsSpeaker.h"

#include <QEventLoop>
#include <QTimer>

namespace speakcommand {

using common::say;

bool isSpeakCommand(const QString& command) { return command == u"speak"; }

int run(const QStringList& args) {
    QStringList words;
    QString output;
    // args[0] is the command; -o takes the next argument and the last one wins. Example: speak
    // hello -o a.wav world gives text "hello world" and output a.wav.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"-o" && i + 1 < args.size()) output = args[++i];
        else words << args[i];
    }
    const QString text = words.join(u' ').trimmed();
    if (text.isEmpty()) {
        say(QStringLiteral("usage: tarnlow speak WORDS... [-o FILE.wav]"));
        return 2;
    }
    clsSpeaker speaker;
    speaker.CheckVoice();
    if (!output.isEmpty()) {
        // A file needs the engine only, not an audio output.
        const QByteArray samples = speaker.synthesize(text);
        if (samples.isEmpty()) {
            say(speaker.unavailableText());
            return 1;
        }
        QString error;
        if (!common::writeFile(output, clsSpeaker::wav(samples), error)) {
            say(output + QStringLiteral(": ") + error);
            return 1;
        }
        return 0;
    }
    if (!speaker.VoiceOk()) {
        say(speaker.unavailableText());
        return 1;
    }
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!speaker.isSpeaking()) loop.quit();
    });
    speaker.SpeakStatement(text);
    poll.start(50);
    loop.exec();
    return 0;
}

}  // namespace speakcommand
