/*
 * Turns a chosen file into a new document's text. load opens it as a regular file and judges its
 * first kilobyte and its suffix, then either reads it as plain text through textinput or hands it
 * to convert, which picks the first installed converter and builds its arguments. run starts that
 * converter under address-space and core-file limits, polls it while collecting its output, and
 * turns each way it can fail into a user message. timeoutMs_, memoryLimit_ and yield_, set
 * beforehand, steer run.
 */
#include "reader/app/SourceText.h"

#include "reader/app/TextInput.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>
#include <sys/resource.h>

namespace {

// UTF-8 and GB18030 take at most four bytes for one UTF-16 code unit: a longer file can only
// give a text longer than the limit.
constexpr qint64 kMaxPlainBytes = 4 * SourceText::kMaxChars + 4;
// HTML spends many bytes on markup and character references.
constexpr qint64 kMaxHtmlBytes = 16 * SourceText::kMaxChars;

// Maps a lower-case suffix to pandoc's input format, htm and xhtml both to html; an unknown suffix
// gets a reference to a static empty string, which load reads as no pandoc format.
const QString& pandocFormat(const QString& suffix) {
    static const QHash<QString, QString> formats = {
        {QStringLiteral("docx"), QStringLiteral("docx")}, {QStringLiteral("odt"), QStringLiteral("odt")},
        {QStringLiteral("epub"), QStringLiteral("epub")}, {QStringLiteral("html"), QStringLiteral("html")},
        {QStringLiteral("htm"), QStringLiteral("html")},  {QStringLiteral("xhtml"), QStringLiteral("html")},
    };
    static const QString none;
    auto it = formats.constFind(suffix);
    return it == formats.constEnd() ? none : *it;
}

SourceText::Result failure(const QString& error) {
    SourceText::Result r;
    r.error = error;
    return r;
}

// The Chinese name of a path that is not a file, for load's message; the three kinds load handles
// itself give an empty string.
QString named(textinput::FileKind kind) {
    switch (kind) {
    case textinput::FileKind::LinkLoop: return QStringLiteral("循环的符号链接");
    case textinput::FileKind::Folder: return QStringLiteral("文件夹");
    case textinput::FileKind::Pipe: return QStringLiteral("命名管道");
    case textinput::FileKind::Device: return QStringLiteral("设备");
    case textinput::FileKind::Socket: return QStringLiteral("套接字");
    case textinput::FileKind::Regular: case textinput::FileKind::Missing: case textinput::FileKind::Unreadable: break;
    }
    return {};
}

// A converter that runs out of memory says so in its own words.
bool ranOutOfMemory(const QByteArray& err) {
    for (const char* words : {"heap exhausted", "out of memory", "cannot allocate memory", "memory exhausted"})
        if (err.toLower().contains(words)) return true;
    return false;
}

}  // namespace

const QString& SourceText::tooLargeMessage() {
    static const QString text = QStringLiteral("英文文档超过了500K");
    return text;
}

QStringList SourceText::dialogFilters() {
    return {
        QStringLiteral("文本文件 (*.txt *.TXT)"),
        QStringLiteral("RTF文件 (*.rtf *.RTF)"),
        QStringLiteral("Word文档 (*.doc *.DOC *.docx *.DOCX)"),
        QStringLiteral("OpenDocument文本 (*.odt *.ODT)"),
        QStringLiteral("EPUB电子书 (*.epub *.EPUB)"),
        QStringLiteral("网页 (*.html *.htm *.xhtml *.HTML *.HTM)"),
        QStringLiteral("所有文件 (*)"),
    };
}

// Example: report.txt starting with <!DOCTYPE html has no converter suffix, so markupOf sends it
// to pandoc as html; a .rtf not starting with {\rtf is refused, while a .doc goes to its converter
// unexamined.
SourceText::Result SourceText::load(const QString& path) const {
    QFile file;
    QString reason;
    QByteArray head;
    // openRegular refuses folders, pipes, devices and sockets without blocking; only a regular
    // file has its first 1024 bytes read for markupOf.
    switch (const textinput::FileKind kind = textinput::openRegular(path, file, reason)) {
    case textinput::FileKind::Regular: head = file.read(1024); break;
    case textinput::FileKind::Missing: return failure(QStringLiteral("找不到文件：%1").arg(path));
    case textinput::FileKind::Unreadable: return failure(QStringLiteral("无法读取文件：%1（%2）").arg(path, reason));
    default: return failure(QStringLiteral("%1 是%2，不是文件，请重新输入！").arg(path, named(kind)));
    }
    const textinput::Markup markup = textinput::markupOf(head);
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"rtf" && markup != textinput::Markup::Rtf)
        return failure(QStringLiteral("此文件不是RTF文件（RTF文件以 {\\rtf 开头），请重新输入！"));
    if (suffix == u"rtf" || suffix == u"doc" || !pandocFormat(suffix).isEmpty()) return convert(path, suffix);
    // Rich text or a web page saved under another name is still what it is.
    if (markup == textinput::Markup::Rtf) return convert(path, QStringLiteral("rtf"));
    if (markup == textinput::Markup::Html) return convert(path, QStringLiteral("html"));
    return readPlain(path);
}

// Reads at most kMaxPlainBytes (2048004 bytes with kMaxChars at 512000) and maps each textinput
// problem to its own message; the problems without one get the generic message naming the path.
SourceText::Result SourceText::readPlain(const QString& path) const {
    Result r;
    QString error;
    textinput::Problem problem = textinput::Problem::None;
    qsizetype mended = 0;
    if (textinput::readText(path, r.content, error, kMaxPlainBytes, &problem, &mended)) {
        r.ok = true;
        if (mended > 0)
            r.warning = QStringLiteral("此文件是 UTF-8 文本，但有 %1 个字节不是 UTF-8，已按 Windows-1252 读入，请检查这些字符。")
                            .arg(mended);
        return r;
    }
    switch (problem) {
    case textinput::Problem::TooLarge: return failure(tooLargeMessage());
    case textinput::Problem::NotText: return failure(QStringLiteral("此文件非文本文件，请重新输入！"));
    case textinput::Problem::UnknownEncoding:
        return failure(QStringLiteral("无法识别此文件的文字编码（可读 UTF-8、UTF-16 和 GB18030），请另存为 UTF-8 后重新输入！"));
    case textinput::Problem::Unreadable:
    case textinput::Problem::NotAFile:
    case textinput::Problem::Markup:
    case textinput::Problem::None: break;
    }
    return failure(QStringLiteral("无法读取文件：%1").arg(path));
}

SourceText::Result SourceText::convert(const QString& path, const QString& suffix) const {
    // The limit is checked on the file's size before any converter starts; 64 MiB shows as 64 in
    // the message.
    if (QFileInfo(path).size() > kMaxConvertedFileBytes)
        return failure(QStringLiteral("此文件超过 %1 MB，请重新输入！").arg(kMaxConvertedFileBytes / 1024 / 1024));
    // An absolute path never reads as an option of the converter.
    const QString file = QFileInfo(path).absoluteFilePath();
    Converter converter;
    if (suffix == u"rtf") converter = {QStringLiteral("RTF"), {QStringLiteral("unrtf")}, QStringLiteral("unrtf")};
    else if (suffix == u"doc")
        converter = {QStringLiteral("Word"), {QStringLiteral("antiword"), QStringLiteral("catdoc")},
                     QStringLiteral("antiword 或 catdoc")};
    else converter = {suffix.toUpper(), {QStringLiteral("pandoc")}, QStringLiteral("pandoc")};

    // Programs are tried in list order, so for .doc antiword wins over catdoc when both are
    // installed.
    QString program, found;
    for (const QString& name : converter.programs) {
        found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty()) {
            program = name;
            break;
        }
    }
    if (found.isEmpty())
        return failure(QStringLiteral("读取%1文件需要程序 %2，请先安装软件包 %3 。")
                           .arg(converter.kind, converter.programs.join(QStringLiteral(" 或 ")), converter.package));

    Result r;
    // unrtf writes HTML, capped at kMaxHtmlBytes, and its Result goes back marked Form::Html
    // whatever run said, without normalise.
    if (program == u"unrtf") {
        // Embedded pictures would otherwise be written out as files.
        r = run(found, {QStringLiteral("--nopict"), QStringLiteral("--html"), file}, converter.kind, kMaxHtmlBytes);
        r.form = Form::Html;
        return r;
    }
    // The plain-text converters share kMaxPlainBytes. pandoc's -M takes half the address-space cap
    // in MiB: with the default 1 GiB, 1073741824 / 2 / 1024 / 1024 gives -M512m.
    if (program == u"antiword")
        r = run(found, {QStringLiteral("-m"), QStringLiteral("UTF-8.txt"), QStringLiteral("-w"), QStringLiteral("0"), file},
                converter.kind, kMaxPlainBytes);
    else if (program == u"catdoc")
        r = run(found, {QStringLiteral("-d"), QStringLiteral("utf-8"), QStringLiteral("-w"), file}, converter.kind,
                kMaxPlainBytes);
    else
        // The sandbox keeps pandoc from reading any file but this one (includes, linked media).
        r = run(found,
                {QStringLiteral("+RTS"), QStringLiteral("-M%1m").arg(memoryLimit_ / 2 / 1024 / 1024), QStringLiteral("-RTS"),
                 QStringLiteral("--sandbox"), QStringLiteral("-f"), pandocFormat(suffix), QStringLiteral("-t"),
                 QStringLiteral("plain"), QStringLiteral("--wrap=none"), file},
                converter.kind, kMaxPlainBytes);
    // Only successful plain text is normalised: line ends become CR LF and an apostrophe between
    // letters straight.
    if (r.ok) r.content = textinput::normalise(r.content);
    return r;
}

SourceText::Result SourceText::run(const QString& program, const QStringList& arguments, const QString& kind,
                                   qint64 maxBytes) const {
    const QString name = QFileInfo(program).fileName();
    // Whatever a converter leaves behind goes into a folder of its own, removed afterwards.
    QTemporaryDir scratch;
    QProcess process;
    // When no temporary folder could be made, the child runs in this process's working directory.
    if (scratch.isValid()) process.setWorkingDirectory(scratch.path());
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    // A crafted file can make a converter take all the memory there is: its address space is
    // capped, and a crash leaves no core file behind. (Runs in the child before exec.)
    const rlim_t limit = rlim_t(memoryLimit_);
    // The lambda copies the limit rather than capturing this; the same value caps both the soft
    // and hard address-space limit, and the core limit is zero.
    process.setChildProcessModifier([limit] {
        const rlimit memory{limit, limit}, core{0, 0};
        ::setrlimit(RLIMIT_AS, &memory);
        ::setrlimit(RLIMIT_CORE, &core);
    });
    process.start();
    if (!process.waitForStarted(5000))
        return failure(QStringLiteral("无法启动 %1：%2").arg(name, process.errorString()));

    QByteArray out, err;
    QElapsedTimer clock;
    clock.start();
    // Kills the converter and waits up to two seconds for it to end before reporting why.
    const auto stop = [&process](const QString& why) {
        process.kill();
        process.waitForFinished(2000);
        return failure(why);
    };
    // Each pass waits at most 50 ms, then drains both pipes, so a finished process's last output
    // is read before the loop leaves; output size is checked before elapsed time, and yield_ runs
    // between passes.
    for (;;) {
        const bool finished = process.waitForFinished(50);
        out += process.readAllStandardOutput();
        const QByteArray more = process.readAllStandardError();
        // Standard error is kept short: each read adds at most 4000 bytes, and nothing more once
        // 4000 are held.
        if (err.size() < 4000) err += more.left(4000);
        if (finished || process.state() == QProcess::NotRunning) break;
        if (out.size() > maxBytes) return stop(tooLargeMessage());
        if (clock.elapsed() > timeoutMs_)
            return stop(QStringLiteral("%1 转换此%2文件超过 %3 秒，已停止。").arg(name, kind).arg(timeoutMs_ / 1000.0));
        if (yield_) yield_();
    }
    // The last drain before leaving the loop can still push the output past the cap.
    if (out.size() > maxBytes) return failure(tooLargeMessage());
    const bool crashed = process.exitStatus() != QProcess::NormalExit;
    // Matching words count only when the process also crashed or exited non-zero; a successful run
    // that printed them is not refused.
    if (ranOutOfMemory(err) && (crashed || process.exitCode() != 0))
        return failure(QStringLiteral("%1 转换此%2文件所需的内存超过 %3 MB，已停止。")
                           .arg(name, kind)
                           .arg(memoryLimit_ / 1024 / 1024));
    if (crashed)  // the exit code of a crashed process is its signal
        return failure(QStringLiteral("%1 转换此%2文件时崩溃（信号 %3：%4），此文件可能已损坏。")
                           .arg(name, kind)
                           .arg(process.exitCode())
                           .arg(QString::fromLocal8Bit(::strsignal(process.exitCode()))));
    if (process.exitCode() != 0) {
        // Only the first line of trimmed standard error, at most 200 characters, is shown:
        // "\nerror: bad zip\nmore" gives "error: bad zip". With nothing on standard error, the
        // exit code is shown instead.
        QString why = QString::fromUtf8(err).trimmed().section(u'\n', 0, 0).left(200);
        if (why.isEmpty()) why = QStringLiteral("退出码 %1").arg(process.exitCode());
        return failure(QStringLiteral("%1 无法转换此%2文件：%3").arg(name, kind, why));
    }
    Result r;
    r.ok = true;
    r.content = QString::fromUtf8(out);
    return r;
}
