#include "PageCollector.h"

#include "SystemFolders.h"
#include "common/Gb18030.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

enum class Rule { Leaf, Always, LeafOrAlwaysAsText };

const QHash<QString, Rule>& kinds() {
    static const QHash<QString, Rule> table{
        {"htmltablerow", Rule::Leaf},        {"htmltable", Rule::Leaf},
        {"htmltablesection", Rule::Leaf},    {"htmlanchorelement", Rule::Leaf},
        {"htmltablecell", Rule::Leaf},       {"htmlulistelement", Rule::Leaf},
        {"htmlfontelement", Rule::Leaf},     {"htmlspanelement", Rule::Leaf},
        {"htmloptionelement", Rule::Leaf},   {"htmlselectelement", Rule::Leaf},
        {"htmldivelement", Rule::LeafOrAlwaysAsText},    {"htmlparaelement", Rule::LeafOrAlwaysAsText},
        {"htmlphraseelement", Rule::LeafOrAlwaysAsText}, {"htmlheaderelement", Rule::LeafOrAlwaysAsText},
        {"htmlblockelement", Rule::LeafOrAlwaysAsText},  {"htmllielement", Rule::Always},
    };
    return table;
}

bool isAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// Where the ASCII run from `at` ends, eight bytes at a time: traces are megabytes of ASCII.
const char* asciiRunEnd(const char* at, const char* end) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    for (std::uint64_t word; end - at >= 8; at += 8) {
        std::memcpy(&word, at, sizeof word);
        if (word & kHighBits) break;
    }
    return std::find_if_not(at, end, isAscii);
}

// The trace texts are page text and markup, nearly all ASCII, which the code page keeps as it
// is. The converter costs hundreds of instructions a character and more a call, so only the
// other runs go to it, each distinct run once (they repeat: dashes, quotes, spaces). A trace
// runs to megabytes, so it goes out in pieces rather than as one more copy of the whole.
void writeInCodePage(QByteArrayView utf8, QIODevice& out) {
    constexpr size_t kPiece = 64 * 1024;
    std::string piece;
    piece.reserve(kPiece);
    QHash<QByteArrayView, QByteArray> converted;
    for (const char* at = utf8.begin(); at != utf8.end();) {
        if (isAscii(*at)) {
            const char* end = asciiRunEnd(at, utf8.end());
            piece.append(at, end);
            at = end;
        } else {
            const QByteArrayView run(at, std::find_if(at, utf8.end(), isAscii));
            auto known = converted.constFind(run);
            if (known == converted.cend()) known = converted.insert(run, common::toCodePage(QString::fromUtf8(run)));
            piece.append(known->constData(), size_t(known->size()));
            at = run.end();
        }
        if (piece.size() >= kPiece || at == utf8.end()) {
            out.write(piece.data(), qint64(piece.size()));
            piece.clear();
        }
    }
}

}  // namespace

int PageCollector::percent(int position, int length) {
    return length > 0 ? int(std::nearbyint(100.0 * position / length)) : 0;
}

bool PageCollector::takes(const HtmlPage::Descendants& all, const HtmlPage::Descendant& entry, const QString& kind,
                          bool& known) const {
    known = true;
    if (entry.node->type == XML_TEXT_NODE) return all.hasInnerText(entry);
    const auto rule = kinds().constFind(kind);
    if (rule == kinds().cend()) {
        known = false;
        return false;
    }
    if (*rule == Rule::Always || (*rule == Rule::LeafOrAlwaysAsText && pass_ == Pass::AsText)) return true;
    return entry.elements == 0 && all.hasInnerText(entry);
}

std::vector<HtmlPage::Node> PageCollector::CollectFromBody(
    const std::function<void(HtmlPage::Node, int, int)>& onTaken) {
    std::vector<HtmlPage::Node> list;
    const HtmlPage::Node body = page_.body();
    if (!body) return list;

    const HtmlPage::Descendants all = page_.All(body);
    const int length = int(all.entries.size());
    // A body of text alone: the full pass translates its text, the text pass leaves it as it is.
    const bool textAlone = std::none_of(all.entries.begin(), all.entries.end(), [](const HtmlPage::Descendant& e) {
        return e.node->type == XML_ELEMENT_NODE;
    });
    // A node's class name follows from its type and tag name alone, and a page uses a few
    // dozen names: each is worked out, and lower-cased, once.
    struct Kind {
        QString name, lowerName;
    };
    QHash<std::pair<int, QByteArrayView>, Kind> byTag;
    const auto kindOf = [&byTag](HtmlPage::Node node) -> const Kind& {
        const std::pair<int, QByteArrayView> key{node->type, reinterpret_cast<const char*>(node->name)};
        auto kind = byTag.constFind(key);
        if (kind == byTag.cend()) {
            const QString name = HtmlPage::className(node);
            kind = byTag.insert(key, {name, name.toLower()});
        }
        return *kind;
    };
    QByteArray skipped;  // UTF-8
    int insideTaken = 0;  // end of the subtree of the last node taken
    for (int p = 0; p < length; ++p) {
        if (p % 10 == 0)
            page_.setStatus(QStringLiteral("翻译第二步==>网页内容收集: ") + QString::number(percent(p, length)) +
                            QStringLiteral(" % 请等待..."));
        if (p < insideTaken || (textAlone && pass_ == Pass::AsText)) continue;
        const HtmlPage::Descendant& entry = all.entries[p];
        const Kind& kind = kindOf(entry.node);
        bool known = false;
        if (takes(all, entry, kind.lowerName, known)) {
            list.push_back(entry.node);
            insideTaken = entry.end;
            if (onTaken) onTaken(entry.node, p, length);
        } else if (!known && keepsTraces_) {
            skipped += "\r\n" + kind.name.toUtf8() + "----";
            all.appendInnerText(entry, skipped);
            skipped += "<|> " + QByteArray::number(entry.elements);
        }
    }
    page_.setStatus(QStringLiteral("翻译第二步==>网页内容收集: 100% 内容收集完毕！"));
    if (!skipped.isEmpty()) WriteTraceFile(skipped, TraceFile::Skipped);
    return list;
}

void PageCollector::WriteTraceFile(QByteArrayView utf8, TraceFile which) {
    const QString folder = systemfolders::traceFolder();
    QDir().mkpath(folder);
    // A trace is diagnostic, not a document: written in place without the flush to disk of a
    // safe save, which cost more than the rest of a small page's translation. The old trace is
    // written over and then cut to length rather than emptied first: emptying a file makes the
    // file system write the new one out at once, and throws away pages that it then takes again.
    QFile file(folder + (which == TraceFile::Skipped ? QStringLiteral("novel.txt") : QStringLiteral("novel.html")));
    if (!file.open(QIODevice::ReadWrite)) return;
    writeInCodePage(utf8, file);
    file.resize(file.pos());
}
