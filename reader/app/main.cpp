// tarnlow without a window: its headless commands, and drawing pages into files.
#include "reader/app/HeadlessReader.h"
#include "reader/app/PageOutput.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    if (argc > 1 && pageoutput::isDrawingCommand(QString::fromLocal8Bit(argv[1]))) return pageoutput::main(argc, argv);
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    HeadlessReader reader(HeadlessReader::defaultServer(QCoreApplication::applicationDirPath()), out);
    return reader.run(app.arguments().mid(1));
}
