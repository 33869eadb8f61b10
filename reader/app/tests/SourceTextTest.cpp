// Texts for new documents from files: encodings, rich text, converted formats, and the ways a
// file or its converter can fail.
#include "common/Gb18030.h"
#include "reader/app/SourceText.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SourceTextTest : public ::testing::Test {
protected:
    // Writes the bytes under the given name in the temporary folder, replacing any earlier file of
    // that name, and returns the full path. The loops rely on this when they reuse one name. The
    // file is closed when the QFile goes out of scope.
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile file(dir_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // A program of the given name in a folder of its own, run through sh.
    QString fakeProgramFolder(const QString& name, const QByteArray& script) const {
        // The folder is named bin-<name> and is meant to become the whole of PATH, so the fake
        // program is the only one found under that name.
        const QString folder = dir_.filePath(QStringLiteral("bin-") + name);
        QDir().mkpath(folder);
        QFile file(folder + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script);
        file.close();
        // Only the owner may read, write and run the script. The execute bit is what lets the
        // converter start it.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return folder;
    }
    // Plain results are returned unchanged. HTML results are laid out by QTextDocument and turned
    // back into text, so tests compare words rather than markup.
    static QString plainOf(const SourceText::Result& r) {
        if (r.form == SourceText::Form::Plain) return r.content;
        QTextDocument doc;
        doc.setHtml(r.content);
        return doc.toPlainText();
    }

    QTemporaryDir dir_;
    // Shared by every case of a test, so setTimeout and setMemoryLimit stay in force for the later
    // cases of a loop.
    SourceText source_;
};

// Puts PATH back however the test ends.
class PathOverride {
public:
    // Replaces PATH entirely, so only the given folder is searched. The destructor writes back the
    // saved value even when an assertion ends the test early.
    explicit PathOverride(const QString& path) : saved_(qgetenv("PATH")) { qputenv("PATH", path.toLocal8Bit()); }
    ~PathOverride() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
};

// Writes the byte order mark, FF FE for little-endian or FE FF for big-endian, then each 16-bit
// QChar in that order. For example 'A' (0x0041) becomes 41 00 when little. A character outside the
// basic plane is already two surrogate QChars, so 𝄞 takes four bytes.
QByteArray utf16(const QString& text, bool little) {
    QByteArray bytes = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        bytes += little ? QByteArray{&lo, 1} + QByteArray{&hi, 1} : QByteArray{&hi, 1} + QByteArray{&lo, 1};
    }
    return bytes;
}

}  // namespace

TEST_F(SourceTextTest, TextFilesInEveryEncodingTheyCanBeToldIn) {
    const QString text = QStringLiteral("Don’t stop. 中文 ʃ𝄞\nend");
    // Every Unicode form comes back with the curly apostrophe as a straight one and each \n as
    // \r\n. The GB18030 text already ends in \r\n and is expected unchanged.
    const QString expected = QStringLiteral("Don't stop. 中文 ʃ𝄞\r\nend");
    const struct { const char* name; QByteArray bytes; QString text; } cases[] = {
        {"utf-8", text.toUtf8(), expected},
        {"utf-8 with mark", "\xEF\xBB\xBF" + text.toUtf8(), expected},
        {"utf-16 le", utf16(text, true), expected},
        {"utf-16 be", utf16(text, false), expected},
        {"gb18030", common::toCodePage(QStringLiteral("中文课本 and words\r\n")), QStringLiteral("中文课本 and words\r\n")},
    };
    for (const auto& c : cases) {
        const auto r = source_.load(write(QStringLiteral("t.txt"), c.bytes));
        EXPECT_TRUE(r.ok) << c.name << ' ' << r.error.toStdString();
        EXPECT_EQ(r.form, SourceText::Form::Plain) << c.name;
        EXPECT_EQ(r.content, c.text) << c.name;
    }
}

TEST_F(SourceTextTest, TextFilesThatAreRefused) {
    // 4 * kMaxChars + 5 bytes of 'a', so the file is refused for its size however the bytes are
    // counted.
    const QByteArray big(4 * SourceText::kMaxChars + 5, 'a');
    const struct { const char* name; QByteArray bytes; const char* says; } cases[] = {
        // A Western code page's curly apostrophe would read as an ideograph in GB18030.
        {"windows-1252", "Don\x92t stop, it\x92s late.", "无法识别此文件的文字编码"},
        {"stray bytes", "abc \xFF\xFF\xFF", "无法识别此文件的文字编码"},
        {"utf-16 cut in half", QByteArray("\xFF\xFE" "a\0b", 5), "无法识别此文件的文字编码"},
        {"binary", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10), "此文件非文本文件，请重新输入！"},
        {"longer than any text the wizard takes", big, "英文文档超过了500K"},
    };
    // Binary data gets its own message, apart from the undetectable-encoding message. The 5-byte
    // UTF-16 case is a mark followed by an odd 3 bytes.
    for (const auto& c : cases) {
        const auto r = source_.load(write(QStringLiteral("bad.txt"), c.bytes));
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.says))) << c.name << ' ' << r.error.toStdString();
    }
    // A path that does not exist is refused with its own message prefix.
    EXPECT_TRUE(source_.load(dir_.filePath(QStringLiteral("none.txt"))).error.startsWith(QStringLiteral("找不到文件")));
}

TEST_F(SourceTextTest, RichTextComesAsFormattedText) {
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty()) GTEST_SKIP() << "unrtf is not installed";
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\f0 Hello {\\b bold} world.\\par "
                           "It\\rquote s {\\i fine} \\u20013?\\u25991? ok.\\par}";
    // The same RTF under a lowercase, an uppercase and a .txt name must all be read as rich text.
    for (const char* name : {"story.rtf", "story.RTF", "saved-as.txt"}) {
        const auto r = source_.load(write(QString::fromLatin1(name), rtf));
        ASSERT_TRUE(r.ok) << name << ' ' << r.error.toStdString();
        EXPECT_EQ(r.form, SourceText::Form::Html) << name;
        EXPECT_TRUE(r.content.contains(QStringLiteral("<b>bold</b>"))) << name;
        const QString plain = plainOf(r);
        EXPECT_TRUE(plain.contains(QStringLiteral("Hello bold world.\nIt’s fine 中文 ok."))) << plain.toStdString();
    }
    // Pictures stay in the file: nothing is written beside it or where the program runs.
    const auto r = source_.load(write(QStringLiteral("p.rtf"), "{\\rtf1\\ansi Before {\\pict\\pngblip\\picw10\\pich10 "
                                                                "89504e470d0a1a0a} after.\\par}"));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(plainOf(r).contains(QRegularExpression(QStringLiteral("Before\\s+after\\.")))) << plainOf(r).toStdString();
    // Checks both the working folder and the temporary folder for an extracted picture file.
    EXPECT_FALSE(QFile::exists(QStringLiteral("pict001.png")));
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("pict001.png"))));
}

TEST_F(SourceTextTest, DocumentsConvertedByPandoc) {
    if (QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty()) GTEST_SKIP() << "pandoc is not installed";
    // Pandoc turns one Markdown file into four formats, and each is loaded back. The result is
    // plain text: emphasis is removed and the paragraph break becomes \r\n\r\n.
    const QString markdown = write(QStringLiteral("m.md"), "# Title\n\nThe *cat* saw a dog. 中文\n\nDon't stop.\n");
    for (const char* kind : {"docx", "odt", "epub", "html"}) {
        const QString out = dir_.filePath(QStringLiteral("m.") + QString::fromLatin1(kind));
        ASSERT_EQ(QProcess::execute(QStringLiteral("pandoc"),
                                    {markdown, QStringLiteral("-o"), out, QStringLiteral("--metadata"), QStringLiteral("title=T")}),
                  0)
            << kind;
        const auto r = source_.load(out);
        ASSERT_TRUE(r.ok) << kind << ' ' << r.error.toStdString();
        EXPECT_EQ(r.form, SourceText::Form::Plain);
        EXPECT_TRUE(r.content.contains(QStringLiteral("The cat saw a dog. 中文\r\n\r\nDon't stop."))) << kind << ' '
                                                                                                  << r.content.toStdString();
    }
    // Word 97-2003 files cannot be made with the packages at hand; their converter's refusal
    // of a file that is not one is below.
}

TEST_F(SourceTextTest, ConverterFailuresSayWhat) {
    const bool antiword = !QStandardPaths::findExecutable(QStringLiteral("antiword")).isEmpty();
    const bool pandoc = !QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty();
    if (!antiword || !pandoc) GTEST_SKIP() << "antiword and pandoc are needed";
    const struct { const char* name; QByteArray bytes; const char* says; } cases[] = {
        {"x.doc", "not a word file", "antiword 无法转换此Word文件：x.doc is not a Word Document"},
        {"x.docx", "not a zip", "pandoc 无法转换此DOCX文件："},
        {"x.epub", "", "pandoc 无法转换此EPUB文件："},
    };
    for (const auto& c : cases) {
        const QString path = write(QString::fromLatin1(c.name), c.bytes);
        const auto r = source_.load(path);
        EXPECT_FALSE(r.ok) << c.name;
        // antiword names the file by the full path it was given, so the expected message has x.doc
        // replaced by that path.
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.says).replace(QStringLiteral("x.doc"), path)))
            << c.name << ' ' << r.error.toStdString();
    }
}

TEST_F(SourceTextTest, MissingSlowFailingAndEndlessConverters) {
    const QString rtf = write(QStringLiteral("a.rtf"), "{\\rtf1 hi}");
    // Timeouts are in milliseconds, so 300 is shown as 0.3 seconds. Endless output stops at the
    // size cap rather than at the 60-second timeout.
    const struct { const char* name; QByteArray script; int timeout; const char* says; } cases[] = {
        {"missing", {}, 300, "读取RTF文件需要程序 unrtf，请先安装软件包 unrtf 。"},
        {"slow", "exec /usr/bin/sleep 20\n", 300, "unrtf 转换此RTF文件超过 0.3 秒，已停止。"},
        {"failing", "echo 'bad input here' >&2\nexit 3\n", 20000, "unrtf 无法转换此RTF文件：bad input here"},
        {"silent failure", "exit 4\n", 20000, "unrtf 无法转换此RTF文件：退出码 4"},
        {"endless output", "exec /usr/bin/yes\n", 60000, "英文文档超过了500K"},
    };
    for (const auto& c : cases) {
        source_.setTimeout(c.timeout);
        // An empty script means no unrtf at all, so an empty folder becomes PATH.
        const QString folder = c.script.isEmpty() ? dir_.filePath(QStringLiteral("empty"))
                                                  : fakeProgramFolder(QStringLiteral("unrtf"), c.script);
        // fakeProgramFolder has already made its own folder; this makes the "empty" one.
        QDir().mkpath(folder);
        PathOverride path(folder);
        const auto r = source_.load(rtf);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.error, QString::fromUtf8(c.says)) << c.name << ' ' << r.error.toStdString();
        // Removed before the next case, and PATH goes back when the loop body ends.
        QDir(folder).removeRecursively();
    }
}

TEST_F(SourceTextTest, WhatIsNotAFileIsNamedAtOnce) {
    const QString fifo = dir_.filePath(QStringLiteral("pipe.txt")), loop = dir_.filePath(QStringLiteral("loop.txt"));
    // The FIFO has no writer, so an open that waited for one would block. The case checks that it
    // is refused without waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The link points to its own name, so resolving it loops.
    ASSERT_EQ(::symlink("loop.txt", QFile::encodeName(loop).constData()), 0);
    const struct { QString path; QString says; } cases[] = {
        {fifo, QStringLiteral(" 是命名管道，不是文件，请重新输入！")},  // nothing writes to it: opening must not wait
        {loop, QStringLiteral(" 是循环的符号链接，不是文件，请重新输入！")},
        {QStringLiteral("/dev/zero"), QStringLiteral(" 是设备，不是文件，请重新输入！")},
        {dir_.path(), QStringLiteral(" 是文件夹，不是文件，请重新输入！")},
    };
    for (const auto& c : cases) {
        const auto r = source_.load(c.path);
        EXPECT_FALSE(r.ok) << c.path.toStdString();
        // Each message is the exact path followed by a suffix for its kind of object.
        EXPECT_EQ(r.error, c.path + c.says);
    }
}

TEST_F(SourceTextTest, MarkupIsToldByItsFirstBytesWhateverItsName) {
    const bool unrtf = !QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty();
    const bool pandoc = !QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty();
    if (!unrtf || !pandoc) GTEST_SKIP() << "unrtf and pandoc are needed";
    // The kind of content comes from the first bytes, past a UTF-8 mark and leading spaces, not
    // from the name. HTML and XHTML come back as plain text, while RTF comes back as HTML.
    const struct { QString path; SourceText::Form form; const char* text; } cases[] = {
        {write(QStringLiteral("page.txt"), "\xEF\xBB\xBF  <!DOCTYPE html><html><body><p>A <b>cat</b> sat.</p></body></html>"),
         SourceText::Form::Plain, "A cat sat."},
        {write(QStringLiteral("x.txt"), "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>"
                                        "<p>Dogs run.</p></body></html>"),
         SourceText::Form::Plain, "Dogs run."},
        {write(QStringLiteral("rtf.txt"), "{\\rtf1\\ansi Some {\\b bold} text.\\par}"), SourceText::Form::Html,
         "Some bold text."},
    };
    for (const auto& c : cases) {
        const auto r = source_.load(c.path);
        ASSERT_TRUE(r.ok) << c.path.toStdString() << ' ' << r.error.toStdString();
        EXPECT_EQ(r.form, c.form) << c.path.toStdString();
        EXPECT_EQ(plainOf(r).trimmed(), QString::fromUtf8(c.text)) << c.path.toStdString();
    }
}

TEST_F(SourceTextTest, UnicodeWithoutAMarkIsToldByItsZeroBytes) {
    const QString text = QStringLiteral("Don't stop. 中文一 ok\nend");
    for (const bool little : {true, false}) {
        // mid(2) removes the byte order mark, so the byte order must come from where the zero
        // bytes fall. Every character here is in the basic plane, and the ASCII ones have a zero
        // high byte.
        const auto r = source_.load(write(QStringLiteral("u.txt"), utf16(text, little).mid(2)));
        EXPECT_TRUE(r.ok) << little << ' ' << r.error.toStdString();
        EXPECT_EQ(r.content, QStringLiteral("Don't stop. 中文一 ok\r\nend")) << little;
    }
}

// The inputs that once made a converter crash, run out of memory or pass noise off as text.
TEST_F(SourceTextTest, HostileDocumentsAreRefusedSayingWhy) {
    const QString data = qEnvironmentVariable("SHARED_DATA") + QStringLiteral("/hostile/import/");
    // The files come from the folder named by SHARED_DATA, and the test is skipped when it is
    // missing.
    if (!QFileInfo(data).isDir()) GTEST_SKIP() << "shared data missing: " << data.toStdString();
    const bool unrtf = !QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty();
    const bool pandoc = !QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty();
    if (!unrtf || !pandoc) GTEST_SKIP() << "unrtf and pandoc are needed";
    const struct { const char* name; const char* says; } cases[] = {
        {"rich-as-txt.txt", ""},  // read through the RTF converter, not glossed as "rtf1" and "fonttbl"
        {"garbage.rtf", "此文件不是RTF文件（RTF文件以 {\\rtf 开头），请重新输入！"},
        {"deep.rtf", "unrtf 转换此RTF文件时崩溃（信号 11：Segmentation fault），此文件可能已损坏。"},
        // Unpacks to 1 GB of text; a lower cap than the usual one keeps the test quick.
        {"bomb-text-1G.docx", "pandoc 转换此DOCX文件所需的内存超过 512 MB，已停止。"},
    };
    // 512 << 20 = 536870912 bytes, reported as 512 MB.
    source_.setMemoryLimit(512ll << 20);
    for (const auto& c : cases) {
        const auto r = source_.load(data + QString::fromLatin1(c.name));
        // Expected to succeed exactly when the expected message is the empty string.
        EXPECT_EQ(r.ok, !*c.says) << c.name;
        EXPECT_EQ(r.error, QString::fromUtf8(c.says)) << c.name;
        if (r.ok) {
            EXPECT_EQ(plainOf(r).trimmed(), QStringLiteral("This is some bold text.")) << c.name;
        }
    }
}

// UTF-8 with one Windows-1252 byte: read as UTF-8 with that byte mended, and the learner told.
TEST_F(SourceTextTest, UtfEightWithAForeignByteIsMendedWithAWarning) {
    const QString file = qEnvironmentVariable("SHARED_DATA") + QStringLiteral("/hostile/import/utf8-plus-cp1252.txt");
    if (!QFileInfo(file).isFile()) GTEST_SKIP() << "shared data missing: " << file.toStdString();
    const auto r = source_.load(file);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.content.startsWith(QStringLiteral("Café résumé naïve façade déjà vu."))) << r.content.toStdString();
    EXPECT_TRUE(r.content.endsWith(QStringLiteral("I don't know.\r\n"))) << r.content.toStdString();
    EXPECT_EQ(r.warning, QStringLiteral("此文件是 UTF-8 文本，但有 1 个字节不是 UTF-8，已按 Windows-1252 读入，请检查这些字符。"));
    // Valid UTF-8 ("Café") carries no warning.
    EXPECT_TRUE(source_.load(write(QStringLiteral("plain.txt"), "Caf\xC3\xA9")).warning.isEmpty());
}

TEST_F(SourceTextTest, ConvertersThatCrashOrRunOutOfMemory) {
    const QString rtf = write(QStringLiteral("a.rtf"), "{\\rtf1 hi}");
    // The crash script kills its own shell with SIGABRT, so the message names signal 6. The greedy
    // one pipes 200,000,000 zero bytes into sort, a child of the script, and must hit the cap.
    const struct { const char* name; QByteArray script; const char* says; } cases[] = {
        {"crash", "kill -ABRT $$\n", "unrtf 转换此RTF文件时崩溃（信号 6：Aborted），此文件可能已损坏。"},
        // The cap holds for whatever the converter starts in turn.
        {"greedy", "exec /usr/bin/head -c 200000000 /dev/zero | /usr/bin/sort\n",
         "unrtf 转换此RTF文件所需的内存超过 64 MB，已停止。"},
    };
    // 64 << 20 = 67108864 bytes, reported as 64 MB.
    source_.setMemoryLimit(64ll << 20);
    for (const auto& c : cases) {
        const QString folder = fakeProgramFolder(QStringLiteral("unrtf"), c.script);
        PathOverride path(folder);
        const auto r = source_.load(rtf);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.error, QString::fromUtf8(c.says)) << c.name << ' ' << r.error.toStdString();
        QDir(folder).removeRecursively();
    }
}
