#include "PageCollector.h"

#include "SystemFolders.h"
#include "common/Gb18030.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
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

// The trace texts are page text and markup, nearly all ASCII, which the code page keeps as it
// is. The converter costs hundreds of instructions a character and more a call, so only the
// other runs go to it, each distinct run once (they repeat: dashes, quotes, spaces). A page has
// hundreds of thousands of runs, so they are gathered in a std::string, whose append is a copy.
std::string inCodePage(QByteArrayView utf8) {
    std::string out;
    out.reserve(size_t(utf8.size()));
    QHash<QByteArrayView, QByteArray> converted;
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    for (auto at = utf8.begin(); at != utf8.end();) {
        const bool ascii = isAscii(*at);
        const auto end = std::find_if(at, utf8.end(), [&](char c) { return isAscii(c) != ascii; });
        const QByteArrayView run(at, end);
        if (ascii) {
            out.append(run.data(), size_t(run.size()));
        } else {
            auto known = converted.constFind(run);
            if (known == converted.cend()) known = converted.insert(run, common::toCodePage(QString::fromUtf8(run)));
            out.append(known->constData(), size_t(known->size()));
        }
        at = end;
    }
    return out;
}

}  // namespace

int PageCollector::percent(int position, int length) {
    return length > 0 ? int(std::nearbyint(100.0 * position / length)) : 0;
}

bool PageCollector::takes(const HtmlPage::Descendant& entry, const QString& kind, bool& known) const {
    known = true;
    if (entry.node->type == XML_TEXT_NODE) return !page_.nodeValue(entry.node).isEmpty();
    const auto rule = kinds().constFind(kind);
    if (rule == kinds().cend()) {
        known = false;
        return false;
    }
    if (*rule == Rule::Always || (*rule == Rule::LeafOrAlwaysAsText && pass_ == Pass::AsText)) return true;
    return entry.elements == 0 && !page_.innerText(entry.node).isEmpty();
}

std::vector<HtmlPage::Node> PageCollector::CollectFromBody(
    const std::function<void(HtmlPage::Node, int, int)>& onTaken) {
    std::vector<HtmlPage::Node> list;
    const HtmlPage::Node body = page_.body();
    if (!body) return list;

    const std::vector<HtmlPage::Descendant> all = page_.All(body);
    const int length = int(all.size());
    QByteArray skipped;  // UTF-8
    int insideTaken = 0;  // end of the subtree of the last node taken
    for (int p = 0; p < length; ++p) {
        if (p % 10 == 0)
            page_.setStatus(QStringLiteral("翻译第二步==>网页内容收集: ") + QString::number(percent(p, length)) +
                            QStringLiteral(" % 请等待..."));
        if (p < insideTaken) continue;
        const HtmlPage::Descendant& entry = all[p];
        const QString kindName = HtmlPage::className(entry.node);
        bool known = false;
        if (takes(entry, kindName.toLower(), known)) {
            list.push_back(entry.node);
            insideTaken = entry.end;
            if (onTaken) onTaken(entry.node, p, length);
        } else if (!known) {
            skipped += "\r\n" + kindName.toUtf8() + "----";
            page_.appendInnerText(entry.node, skipped);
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
    // safe save, which cost more than the rest of a small page's translation.
    QFile file(folder + (which == TraceFile::Skipped ? QStringLiteral("novel.txt") : QStringLiteral("novel.html")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const std::string text = inCodePage(utf8);
        file.write(text.data(), qint64(text.size()));
    }
}
