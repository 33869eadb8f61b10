// tarnlow. Without a display for now: its headless commands.
#include "reader/app/HeadlessReader.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    HeadlessReader reader(HeadlessReader::defaultServer(QCoreApplication::applicationDirPath()), out);
    return reader.run(app.arguments().mid(1));
}
