// tarnlow: the reader. With no arguments, or with one document or text file, its windows;
// with a command (new, export, export-words, show, render, print, speak) it runs without a window.
#include "common/QtChinese.h"
#include "common/widgets/WidgetMessagePresenter.h"
#include "reader/app/HeadlessReader.h"
#include "reader/app/PageOutput.h"
#include "reader/app/SpeakCommand.h"
#include "reader/app/WindowedReader.h"
#include "shared/fonts/PhoneticFont.h"

#include <QApplication>
#include <QTextStream>

namespace {

// Besides the named commands, any first argument starting with '-' is taken as an option for the
// headless reader, so it never opens a window.
bool isHeadlessCommand(const QString& first) {
    return first == u"new" || first == u"export" || first == u"export-words" || first == u"show" ||
           speakcommand::isSpeakCommand(first) ||
           first.startsWith(u'-');
}

// Installs the widget message presenter and clears it before boxes goes out of scope; the reader
// lives in its own block, so it is destroyed first. When Main() returns false the event loop never
// runs, and once the reader has ended its exit code wins over exec's.
int windowed(int argc, char** argv) {
    QApplication app(argc, argv);
    common::installQtChinese(app);
    phoneticfont::load(QCoreApplication::applicationDirPath());
    common::WidgetMessagePresenter boxes;
    common::setMessagePresenter(&boxes);
    int code = 0;
    {
        const QString folder = QCoreApplication::applicationDirPath();
        WindowedReader reader({folder, WindowedReader::busServer(QDBusConnection::sessionBus(), folder), {}});
        if (argc == 2) reader.setStartFile(app.arguments().at(1));
        code = reader.Main() ? app.exec() : reader.exitCode();
        if (reader.ended()) code = reader.exitCode();
    }
    common::setMessagePresenter(nullptr);
    return code;
}

}  // namespace

// Drawing commands are dispatched before any application object exists. No arguments, or one
// argument that is not a command, opens windows; everything else runs on a QCoreApplication, and
// speak commands get the arguments after the program name.
int main(int argc, char** argv) {
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (pageoutput::isDrawingCommand(first)) return pageoutput::main(argc, argv);
    if (argc == 1 || (argc == 2 && !isHeadlessCommand(first))) return windowed(argc, argv);
    QCoreApplication app(argc, argv);
    if (speakcommand::isSpeakCommand(first)) return speakcommand::run(app.arguments().mid(1));
    QTextStream out(stdout);
    const QString folder = QCoreApplication::applicationDirPath();
    HeadlessReader reader(HeadlessReader::defaultServer(folder), out, folder);
    return reader.run(app.arguments().mid(1));
}
