// swfrun MOVIE.swf [--frames N] [--events FILE.json] [--trace] [--png OUT.png] [--size WxH]: plays a
// movie headless, as fast as it goes, with recorded mouse and key events between frames, printing
// what it traces and drawing the stage after the last frame.
#include "MoviePlay.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    // Only sets offscreen when no platform was chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Plays a Flash movie without a window."));
    cli.addHelpOption();
    cli.addPositionalArgument(QStringLiteral("movie"), QStringLiteral("The movie (.swf)."));
    const QCommandLineOption frames(QStringLiteral("frames"), QStringLiteral("Frames to play (default 1)."),
                                    QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption trace(QStringLiteral("trace"), QStringLiteral("Print every trace() line."));
    const QCommandLineOption png(QStringLiteral("png"), QStringLiteral("Write the stage after the last frame."),
                                 QStringLiteral("OUT.png"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Picture size (default: the stage's)."),
                                  QStringLiteral("WxH"));
    const QCommandLineOption events(QStringLiteral("events"),
                                    QStringLiteral("Mouse and key events to feed between frames (input.json)."),
                                    QStringLiteral("FILE.json"));
    cli.addOptions({frames, events, trace, png, size});
    // process() answers --help itself and ends the program on unknown options.
    cli.process(app);
    QTextStream err(stderr);
    QTextStream out(stdout);
    if (cli.positionalArguments().size() != 1) {
        err << "usage: swfrun MOVIE.swf [--frames N] [--events FILE.json] [--trace] [--png OUT.png] [--size WxH]\n";
        return 2;
    }
    bool ok = false;
    // The option's default "1" applies when --frames is absent; ok catches values that are not
    // numbers.
    const int frameCount = cli.value(frames).toInt(&ok);
    if (!ok || frameCount < 1 || frameCount > swf::MoviePlay::kMaxFrames) {
        err << "--frames takes a number from 1 to " << swf::MoviePlay::kMaxFrames << "\n";
        return 2;
    }
    // Stays a null size when --size is absent, and picture() receives it as is.
    QSize pictureSize;
    if (cli.isSet(size)) {
        const QStringList wh = cli.value(size).split(u'x');
        // A value that does not split into exactly two parts leaves the size null for
        // validPictureSize to judge.
        if (wh.size() == 2) pictureSize = QSize(wh[0].toInt(), wh[1].toInt());
        if (!swf::MoviePlay::validPictureSize(pictureSize)) {
            err << "--size takes WIDTHxHEIGHT, each from 1 to " << swf::MoviePlay::kMaxPictureSide << "\n";
            return 2;
        }
    }
    const QString path = cli.positionalArguments().first();
    QString error;
    // Stays empty without --trace, and that is what open() receives.
    std::function<void(const QString&)> printTrace;
    if (cli.isSet(trace)) {
        // Captures out by reference; both live in main's scope. The flush after each line lets
        // traces show as they happen, even through a pipe.
        printTrace = [&out](const QString& line) {
            out << line << '\n';
            out.flush();
        };
    }
    auto play = swf::MoviePlay::open(path, &error, printTrace);
    if (!play) {
        err << path << ": " << error << "\n";
        return 1;
    }
    if (cli.isSet(events)) {
        swf::InputScript script = swf::InputScript::load(cli.value(events), &error);
        // Failure is read from error, not from the returned script.
        if (!error.isEmpty()) {
            err << cli.value(events) << ": " << error << "\n";
            return 1;
        }
        // Events are fed before playTo so they fall between the frames it plays.
        play->feed(std::move(script));
    }
    play->playTo(frameCount);
    if (cli.isSet(png)) {
        const QImage picture = play->picture(pictureSize);
        // A null picture means no size could be chosen: the stage has none and --size was not
        // given.
        if (picture.isNull()) {
            err << path << ": the stage has no size; give --size\n";
            return 1;
        }
        if (!picture.save(cli.value(png))) {
            err << "cannot write " << cli.value(png) << "\n";
            return 1;
        }
    }
    return 0;
}
