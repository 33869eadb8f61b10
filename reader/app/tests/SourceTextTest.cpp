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

namespace {

class SourceTextTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile file(dir_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // A program of the given name in a folder of its own, run through sh.
    QString fakeProgramFolder(const QString& name, const QByteArray& script) const {
        const QString folder = dir_.filePath(QStringLiteral("bin-") + name);
        QDir().mkpath(folder);
        QFile file(folder + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return folder;
    }
    static QString plainOf(const SourceText::Result& r) {
        if (r.form == SourceText::Form::Plain) return r.content;
        QTextDocument doc;
        doc.setHtml(r.content);
        return doc.toPlainText();
    }

    QTemporaryDir dir_;
    SourceText source_;
};

// Puts PATH back however the test ends.
class PathOverride {
public:
    explicit PathOverride(const QString& path) : saved_(qgetenv("PATH")) { qputenv("PATH", path.toLocal8Bit()); }
    ~PathOverride() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
};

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
    const QByteArray big(4 * SourceText::kMaxChars + 5, 'a');
    const struct { const char* name; QByteArray bytes; const char* says; } cases[] = {
        // A Western code page's curly apostrophe would read as an ideograph in GB18030.
        {"windows-1252", "Don\x92t stop, it\x92s late.", "无法识别此文件的文字编码"},
        {"stray bytes", "abc \xFF\xFF\xFF", "无法识别此文件的文字编码"},
        {"utf-16 cut in half", QByteArray("\xFF\xFE" "a\0b", 5), "无法识别此文件的文字编码"},
        {"binary", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10), "此文件非文本文件，请重新输入！"},
        {"longer than any text the wizard takes", big, "英文文档超过了500K"},
    };
    for (const auto& c : cases) {
        const auto r = source_.load(write(QStringLiteral("bad.txt"), c.bytes));
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.says))) << c.name << ' ' << r.error.toStdString();
    }
    EXPECT_TRUE(source_.load(dir_.filePath(QStringLiteral("none.txt"))).error.startsWith(QStringLiteral("找不到文件")));
}

TEST_F(SourceTextTest, RichTextComesAsFormattedText) {
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty()) GTEST_SKIP() << "unrtf is not installed";
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\f0 Hello {\\b bold} world.\\par "
                           "It\\rquote s {\\i fine} \\u20013?\\u25991? ok.\\par}";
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
    EXPECT_FALSE(QFile::exists(QStringLiteral("pict001.png")));
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("pict001.png"))));
}

TEST_F(SourceTextTest, DocumentsConvertedByPandoc) {
    if (QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty()) GTEST_SKIP() << "pandoc is not installed";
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
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.says).replace(QStringLiteral("x.doc"), path)))
            << c.name << ' ' << r.error.toStdString();
    }
}

TEST_F(SourceTextTest, MissingSlowFailingAndEndlessConverters) {
    const QString rtf = write(QStringLiteral("a.rtf"), "{\\rtf1 hi}");
    const struct { const char* name; QByteArray script; int timeout; const char* says; } cases[] = {
        {"missing", {}, 300, "读取RTF文件需要程序 unrtf，请先安装软件包 unrtf 。"},
        {"slow", "exec /usr/bin/sleep 20\n", 300, "unrtf 转换此RTF文件超过 0.3 秒，已停止。"},
        {"failing", "echo 'bad input here' >&2\nexit 3\n", 20000, "unrtf 无法转换此RTF文件：bad input here"},
        {"silent failure", "exit 4\n", 20000, "unrtf 无法转换此RTF文件：退出码 4"},
        {"endless output", "exec /usr/bin/yes\n", 60000, "英文文档超过了500K"},
    };
    for (const auto& c : cases) {
        source_.setTimeout(c.timeout);
        const QString folder = c.script.isEmpty() ? dir_.filePath(QStringLiteral("empty"))
                                                  : fakeProgramFolder(QStringLiteral("unrtf"), c.script);
        QDir().mkpath(folder);
        PathOverride path(folder);
        const auto r = source_.load(rtf);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.error, QString::fromUtf8(c.says)) << c.name << ' ' << r.error.toStdString();
        QDir(folder).removeRecursively();
    }
}
