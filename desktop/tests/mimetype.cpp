// Prints the type that Qt's MIME database (the shared-mime-info data of XDG_DATA_DIRS) gives
// each file, one a line: by name and content, then by content alone.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QMimeDatabase db;
    QTextStream out(stdout);
    for (const QString& path : app.arguments().mid(1))
        out << db.mimeTypeForFile(path).name() << ' '
            << db.mimeTypeForFile(path, QMimeDatabase::MatchContent).name() << '\n';
    return 0;
}
