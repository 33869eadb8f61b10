// libinspect: builds, searches, summarises and checks word library files.
#include "LibraryCheck.h"
#include "common/MessageBox.h"
#include "dictserver/engine/clsOrvoWordLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <map>

namespace {

// Every command writes its results to out and its diagnostics to err, and main flushes out before
// it returns.
QTextStream out(stdout);
QTextStream err(stderr);

// main prints this to stderr and exits with 2 when the command word is unknown or the argument
// count does not match that command.
const char* kUsage =
    "usage:\n"
    "  libinspect build LIB english|chinese TSV   build LIB from lines \"FixID<TAB>value\"\n"
    "  libinspect find LIB equ|left|right|include TEXT\n"
    "                                            search; prints FixID<TAB>value per result\n"
    "  libinspect expand LIB WORD                 the base form of an inflected English word\n"
    "  libinspect value LIB FIXID                 the value that carries FIXID\n"
    "  libinspect info LIB                        header summary and counts\n"
    "  libinspect verify LIB                      check the whole file; non-zero at the first fault\n";

// Messages of the engine go to stderr, and any of them makes the command fail.
class StderrPresenter : public common::MessagePresenter {
public:
    // The message is written to stderr and recorded, and present returns at once with the first
    // offered button as its answer, so the engine's question gets an answer without anyone at the
    // console.
    common::MsgAnswer present(const common::Message& m) override {
        err << "libinspect: " << m.text << Qt::endl;
        shown = true;
        return common::firstButton(m.buttons);
    }
    // main checks this after the command returns and turns a result of 0 into 1 when it is set.
    bool shown = false;
};

// fail returns 1 so callers can write "return fail(...)" and pass the exit code straight back.
int fail(const QString& message) {
    err << "libinspect: " << message << Qt::endl;
    return 1;
}

// Succeeds only when LoadData returns 1. If the engine failed without a reason and the path lacks
// "language" or ".lib", the file-name rule becomes the reason. For example, "words.lib" has no
// "language", so it gets that message. Any other silent failure is reported as "not a word
// library".
bool load(clsOrvoWordLibrary& lib, const QString& path) {
    QString error;
    const int r = lib.LoadData(path, error);
    if (r == 1) return true;
    if (error.isEmpty() && (!path.contains(QLatin1String("language")) || !path.contains(QLatin1String(".lib"))))
        error = QStringLiteral("a word library's file name must contain \"language\" and \".lib\"");
    fail(QStringLiteral("%1: cannot load (%2)").arg(path, error.isEmpty() ? QStringLiteral("not a word library") : error));
    return false;
}

// Maps the type word to a library type, creates the file and adds each TSV line to it. Every line
// is counted as added, already present or bad, and the exit code is 1 if any line was bad.
int build(const QString& path, const QString& type, const QString& tsv) {
    const int libraryType = type == QLatin1String("english") ? enumEnglish
                            : type == QLatin1String("chinese") ? enumChinese : 0;
    // Any word other than english or chinese leaves 0, and the command stops before a file is
    // created.
    if (!libraryType) return fail(QStringLiteral("library type must be english or chinese"));
    QFile in(tsv);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) return fail(tsv + QStringLiteral(": ") + in.errorString());
    clsOrvoWordLibrary lib;
    QString error;
    if (lib.CreateDB(path, clsVersion(), libraryType, error) != 1) return fail(path + QStringLiteral(": ") + error);
    int added = 0, present = 0, bad = 0, lineNo = 0;
    QTextStream lines(&in);
    while (!lines.atEnd()) {
        const QString line = lines.readLine();
        ++lineNo;
        // Blank lines and '#' lines are skipped after lineNo has been counted, so the line numbers
        // in error messages match the TSV file.
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        const qsizetype tab = line.indexOf(u'\t');
        bool ok = false;
        // tab > 0 needs at least one character before the first tab. "12\tcat" gives FixID 12 with
        // value "cat", while "\tcat" or a line with no tab leaves ok false and is counted as bad.
        const int32_t fixId = tab > 0 ? line.left(tab).toInt(&ok) : 0;
        if (!ok) {
            err << tsv << ":" << lineNo << ": expected FixID<TAB>value" << Qt::endl;
            ++bad;
            continue;
        }
        // The value is everything after the first tab, later tabs included. A value the library
        // already holds counts as present, not bad.
        switch (lib.AddNew(line.mid(tab + 1), fixId)) {
        case enInsertOK: ++added; break;
        case enInsertExist: ++present; break;
        default:
            err << tsv << ":" << lineNo << ": refused (FixID " << fixId << ")" << Qt::endl;
            ++bad;
        }
    }
    // Save runs even when some lines were refused, so the accepted values are kept while the exit
    // code still reports the bad lines.
    lib.Save(QStringLiteral("-"));
    out << path << ": " << added << " values added, " << present << " already present" << Qt::endl;
    return bad ? 1 : 0;
}

// The mode word selects the search kind, and every search uses full matching. Each result is
// printed as its FixID and the value looked up again by that FixID.
int find(const QString& path, const QString& mode, const QString& text) {
    static const std::map<QString, int> modes = {
        {QStringLiteral("equ"), enumEqu}, {QStringLiteral("left"), enumLeftInclude},
        {QStringLiteral("right"), enumRightInclude}, {QStringLiteral("include"), enumInclude}};
    const auto m = modes.find(mode);
    if (m == modes.end()) return fail(QStringLiteral("search mode must be equ, left, right or include"));
    clsOrvoWordLibrary lib;
    if (!load(lib, path)) return 1;
    const auto found = lib.Find(text, m->second, enumFullMatch, false);
    // An empty result is different from an empty list. A list with no entries prints nothing and
    // returns 0.
    if (!found) return fail(QStringLiteral("this library cannot answer that search"));
    for (int32_t fixId : *found) out << fixId << '\t' << lib.getValueByFixid(fixId) << '\n';
    return 0;
}

int expand(const QString& path, const QString& word) {
    clsOrvoWordLibrary lib;
    if (!load(lib, path)) return 1;
    const int32_t fixId = lib.FindWordExpand(word);
    // FindWordExpand gives 0 when no base form is found, so 0 is treated as "none".
    if (!fixId) return fail(QStringLiteral("no base form of \"%1\" in the library").arg(word));
    out << fixId << '\t' << lib.getValueByFixid(fixId) << '\n';
    return 0;
}

int value(const QString& path, const QString& fixIdText) {
    bool ok = false;
    // toInt rejects text such as "12a" or "", and this happens before the library is opened.
    const int32_t fixId = fixIdText.toInt(&ok);
    if (!ok) return fail(QStringLiteral("FixID must be a number"));
    clsOrvoWordLibrary lib;
    if (!load(lib, path)) return 1;
    const QString v = lib.getValueByFixid(fixId);
    // An empty value is taken to mean that no value carries this FixID.
    if (v.isEmpty()) return fail(QStringLiteral("no value carries FixID %1").arg(fixId));
    out << v << '\n';
    return 0;
}

// Groups field buffers by their size class and prints header counts and the root and node count of
// both indexes.
int info(const QString& path) {
    clsOrvoWordLibrary lib;
    if (!load(lib, path)) return 1;
    clsHeadList& list = lib.blockList();
    struct ClassUse { int width = 0; int buffers = 0; };
    std::map<int, ClassUse> perClass;
    // Field buffers are numbered from 1, so the loop runs from 1 to fieldCellCount inclusive.
    for (int k = 1; k <= list.fieldCellCount(); ++k) {
        ClassUse& use = perClass[list.fieldBuffer(k).myFieldClass];
        // Every buffer of a class overwrites the width, so the width printed for a class is that
        // of its last buffer.
        use.width = list.fieldBuffer(k).width();
        ++use.buffers;
    }
    out << lib.Version() << '\n'
        << "file size:      " << QFileInfo(path).size() << " bytes\n"
        << "library type:   " << lib.LibraryType()
        << (lib.LibraryType() == enumEnglish ? " (English)" : lib.LibraryType() == enumChinese ? " (Chinese)" : "") << '\n'
        << "values:         " << lib.Count() << '\n'
        << "field buffers:  " << list.fieldCellCount() << '\n';
    for (auto [sizeClass, use] : perClass)
        out << "  class " << sizeClass << " (" << use.width << " bytes a slot): " << use.buffers << '\n';
    out << "string index:   " << list.stringIndex().Count() << " nodes, root " << list.stringIndex().lRootID() << '\n'
        << "FixID index:    " << list.fixIndex().Count() << " nodes, root " << list.fixIndex().lRootID() << '\n';
    return 0;
}

int verify(const QString& path) {
    // checkLibrary returns nothing for a sound library. Otherwise its first fault is printed after
    // the path.
    if (auto fault = checkLibrary(path)) return fail(path + QStringLiteral(": ") + *fault);
    out << path << ": sound" << Qt::endl;
    return 0;
}

}  // namespace

// Arguments are decoded from the local 8-bit encoding, and args.size() counts the command word
// too, so "info LIB" is 2. The engine's messages go to the presenter for the whole run.
int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    StderrPresenter presenter;
    common::setMessagePresenter(&presenter);
    const QString command = args.value(0);
    // The value stays 2 only when no command matched, which keeps usage errors apart from command
    // failures (1).
    int rc = 2;
    if (command == QLatin1String("build") && args.size() == 4) rc = build(args[1], args[2], args[3]);
    else if (command == QLatin1String("find") && args.size() == 4) rc = find(args[1], args[2], args[3]);
    else if (command == QLatin1String("expand") && args.size() == 3) rc = expand(args[1], args[2]);
    else if (command == QLatin1String("value") && args.size() == 3) rc = value(args[1], args[2]);
    else if (command == QLatin1String("info") && args.size() == 2) rc = info(args[1]);
    else if (command == QLatin1String("verify") && args.size() == 2) rc = verify(args[1]);
    else err << kUsage;
    out.flush();
    // The presenter is a local variable, so it is unregistered before main returns and destroys
    // it.
    common::setMessagePresenter(nullptr);
    // A command that returned 0 but made the engine show a message still exits with 1.
    return (rc == 0 && presenter.shown) ? 1 : rc;
}
