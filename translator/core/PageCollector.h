#pragma once
// Step two of a translation: which parts of the page body carry text worth translating.
#include "HtmlPage.h"

#include <functional>
#include <vector>

class PageCollector {
public:
    enum class Pass { All, AsText };
    enum class TraceFile { Skipped, Page };  // novel.txt and novel.html of the trace folder

    // `keepsTraces`: whether the walk writes what it passed over to novel.txt.
    PageCollector(HtmlPage& page, Pass pass, bool keepsTraces) : page_(page), pass_(pass), keepsTraces_(keepsTraces) {}

    // Walks the body and lists the nodes to translate, in document order; `onTaken` sees each
    // one as it is taken, with its position in the walk. Nodes inside a node already taken are
    // its text and are not taken again. Elements of kinds the walk does not know go to the
    // trace file novel.txt. The text of a body without elements is left to the full pass.
    std::vector<HtmlPage::Node> CollectFromBody(const std::function<void(HtmlPage::Node, int position, int length)>& onTaken = {});

    // The UTF-8 text in the code page, replacing the file; failures are ignored.
    static void WriteTraceFile(QByteArrayView utf8, TraceFile which);

    // The walk's progress as a whole percentage, halves to even.
    static int percent(int position, int length);

private:
    bool takes(const HtmlPage::Descendants& all, const HtmlPage::Descendant& entry, const QString& kind,
               bool& known) const;

    HtmlPage& page_;
    Pass pass_;
    bool keepsTraces_;
};
