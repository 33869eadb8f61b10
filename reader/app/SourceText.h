#pragma once
// Where a new document's English text comes from: a text file, or a file that a converter
// program turns into text (rich text, Word 97-2003, DOCX, ODT, EPUB, HTML). No widgets: the
// result is plain text or HTML for the window to show.
#include <QString>
#include <QStringList>
#include <functional>

class SourceText {
public:
    // The longest text a new document takes, in UTF-16 code units.
    static constexpr qsizetype kMaxChars = 500 * 1024;
    // Converted files may hold pictures; they are refused above this size before any reading.
    static constexpr qint64 kMaxConvertedFileBytes = 64ll * 1024 * 1024;

    enum class Form { Plain, Html };
    struct Result {
        bool ok = false;
        Form form = Form::Plain;
        QString content;  // the text, or the HTML of a rich-text file
        QString error;    // what to tell the user when not ok
        QString warning;  // what to tell the user about a text that was read all the same
    };

    // Text files are read as they are; every other kind goes through its converter.
    Result load(const QString& path) const;

    // How long a converter may run, and what runs while waiting for it (the window's repaint).
    void setTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    // The address space a converter may take; a converter that knows its own heap limit gets half.
    void setMemoryLimit(qint64 bytes) { memoryLimit_ = bytes; }
    void setYield(std::function<void()> yield) { yield_ = std::move(yield); }

    // Name filters of an open-file dialog for every kind that `load` reads.
    static QStringList dialogFilters();
    static const QString& tooLargeMessage();

private:
    struct Converter {
        QString kind;          // said in messages: "RTF", "Word", ...
        QStringList programs;  // the first one installed is used
        QString package;       // the Debian packages that bring them
    };
    Result readPlain(const QString& path) const;
    Result convert(const QString& path, const QString& suffix) const;
    Result run(const QString& program, const QStringList& arguments, const QString& kind, qint64 maxBytes) const;

    int timeoutMs_ = 30000;
    qint64 memoryLimit_ = 1024ll * 1024 * 1024;
    std::function<void()> yield_;
};
