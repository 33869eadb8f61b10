#include "HtmlPage.h"
#include "BrowserReading.h"

#include <algorithm>
#include <QByteArrayView>
#include <libxml/HTMLtree.h>
#include <libxml/xmlsave.h>

namespace {

// RECOVER: a script runs to its own end tag, not to the first end tag of any name in it.
// HUGE: no stop at 256 levels of nesting (kMaxDepth is ours).
constexpr int kParseOptions =
    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_RECOVER | XML_PARSE_HUGE;

// Every element of a page is asked this several times a request; most differ from `name`
// (lower case) in their first letter, and need no call.
bool isNamed(xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && (node->name[0] | 0x20) == name[0] &&
           xmlStrcasecmp(node->name, BAD_CAST name) == 0;
}

// Their content is code or data, not text of the page.
bool isOpaque(xmlNode* node) {
    return isNamed(node, "script") || isNamed(node, "style") || isNamed(node, "template") ||
           isNamed(node, "noscript");
}

bool hasWords(const xmlChar* text) {
    for (; text && *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return true;
    return false;
}

QString fromXml(const xmlChar* text) { return QString::fromUtf8(reinterpret_cast<const char*>(text)); }

// The page's walks recurse once a level; far beyond any real page, and far within the stack.
constexpr int kMaxDepth = 4096;

int depthOf(xmlNode* root) {
    int depth = 0, deepest = 0;
    for (xmlNode* node = root; node;) {
        if (node->children && node->type == XML_ELEMENT_NODE) {
            node = node->children;
            deepest = std::max(deepest, ++depth);
            continue;
        }
        while (node && !node->next && node != root) {
            node = node->parent;
            --depth;
        }
        node = node == root || !node ? nullptr : node->next;
    }
    return deepest;
}

bool isText(xmlNode* node) { return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE; }

void appendText(xmlNode* node, QByteArray& out) {
    for (xmlNode* child = node->children; child; child = child->next) {
        if (isText(child)) {
            out += reinterpret_cast<const char*>(child->content);
        } else if (child->type == XML_ELEMENT_NODE && !isOpaque(child)) {
            appendText(child, out);
        }
    }
}

// These walks run several times a request over up to every element of a page: plain
// recursion rather than through a std::function.
xmlNode* lastBody(xmlNode* parent, xmlNode* found) {
    for (xmlNode* child = parent->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (isNamed(child, "body")) found = child;
        found = lastBody(child, found);
    }
    return found;
}

// Outside the body only.
xmlNode* firstTitle(xmlNode* parent) {
    for (xmlNode* child = parent->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (isNamed(child, "title")) return child;
        if (!isNamed(child, "body"))
            if (xmlNode* inside = firstTitle(child)) return inside;
    }
    return nullptr;
}

// The inner text of an opaque element is left out of its parent's, so it has no piece of the
// collection's text; it is read from the tree when asked for.
constexpr qsizetype kNotInText = -1;

int collect(xmlNode* parent, HtmlPage::Descendants& out) {
    int elements = 0;
    for (xmlNode* child = parent->children; child; child = child->next) {
        if (isText(child)) {
            const qsizetype begin = qsizetype(out.text.size());
            if (child->content) out.text += reinterpret_cast<const char*>(child->content);
            if (child->type == XML_TEXT_NODE && hasWords(child->content))
                out.entries.push_back({child, 0, int(out.entries.size()) + 1, begin, qsizetype(out.text.size())});
        } else if (child->type == XML_ELEMENT_NODE) {
            const size_t at = out.entries.size();
            const bool opaque = isOpaque(child);
            out.entries.push_back({child, 0, 0, opaque ? kNotInText : qsizetype(out.text.size()), kNotInText});
            const int inside = opaque ? 0 : collect(child, out);
            HtmlPage::Descendant& entry = out.entries[at];
            entry.elements = inside;
            entry.end = int(out.entries.size());
            if (!opaque) entry.textEnd = qsizetype(out.text.size());
            elements += 1 + inside;
        }
    }
    return elements;
}

// libxml2 hands the markup over in pieces as it writes, so that it is not built whole in
// libxml2's buffer and then copied out.
QByteArray dump(const std::function<void(xmlOutputBufferPtr)>& write) {
    QByteArray out;
    const auto append = [](void* to, const char* bytes, int length) {
        static_cast<QByteArray*>(to)->append(bytes, length);
        return length;
    };
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(append, nullptr, &out, nullptr);  // UTF-8, libxml2's own
    write(buffer);
    xmlOutputBufferClose(buffer);
    return out;
}

}  // namespace

bool HtmlPage::isPage(QByteArrayView bytes) {
    if (!bytes.trimmed().startsWith("<?xml")) return true;
    for (qsizetype at = 0; (at = bytes.indexOf('<', at)) >= 0;) {
        const QByteArrayView rest = bytes.sliced(at);
        if (rest.startsWith("<!--")) {
            at = bytes.indexOf("-->", at + 4);
            if (at < 0) return false;
        } else if (rest.size() > 1 && browserreading::isAsciiAlpha(rest[1])) {
            qsizetype end = 1;
            while (end < rest.size() && !browserreading::isTagSpace(rest[end]) && rest[end] != '/' && rest[end] != '>')
                ++end;
            QByteArrayView name = rest.sliced(1, end - 1);
            name = name.sliced(name.lastIndexOf(':') + 1);  // a prefixed root, as in <h:html>
            return name.compare("html", Qt::CaseInsensitive) == 0;
        }
        ++at;
    }
    return false;
}

std::unique_ptr<HtmlPage> HtmlPage::fromHtml(QByteArrayView html, QString& error) {
    return parse(html, browserreading::encodingFor(html), 0, error);
}

std::unique_ptr<HtmlPage> HtmlPage::fromUtf8(QByteArrayView html, QString& error) {
    return parse(html, "UTF-8", HTML_PARSE_IGNORE_ENC, error);
}

std::unique_ptr<HtmlPage> HtmlPage::parse(QByteArrayView html, const char* encoding, int extraOptions, QString& error) {
    if (html.trimmed().isEmpty()) {
        error = QStringLiteral("the page is empty");
        return nullptr;
    }
    const QByteArrayView nul = !encoding                      ? QByteArrayView("&#xFFFD;")
                               : qstrcmp(encoding, "UTF-8") == 0 ? QByteArrayView("\xEF\xBF\xBD")
                                                                 : QByteArrayView("\x84\x31\xA4\x37");
    const QByteArray source = browserreading::asBrowserReads(html, nul);
    htmlParserCtxtPtr context = htmlNewParserCtxt();
    if (!context) {
        error = QStringLiteral("out of memory");
        return nullptr;
    }
    xmlDocPtr doc = htmlCtxtReadMemory(context, source.constData(), int(source.size()), nullptr, encoding, kParseOptions | extraOptions);
    // A stopped parser (too deep a nesting, say) leaves the rest of the page out.
    const bool stopped = context->disableSAX != 0;
    const QString reason = context->lastError.message ? fromXml(BAD_CAST context->lastError.message).trimmed() : QString();
    const int line = context->lastError.line;
    htmlFreeParserCtxt(context);
    if (!doc || !xmlDocGetRootElement(doc) || stopped) {
        if (doc) xmlFreeDoc(doc);
        error = stopped ? QStringLiteral("the page could not be read whole: line %1: %2").arg(line).arg(reason)
                        : QStringLiteral("the page could not be parsed as HTML");
        return nullptr;
    }
    if (depthOf(xmlDocGetRootElement(doc)) > kMaxDepth) {
        xmlFreeDoc(doc);
        error = QStringLiteral("the page could not be read whole: it nests elements more than %1 levels deep").arg(kMaxDepth);
        return nullptr;
    }
    return std::unique_ptr<HtmlPage>(new HtmlPage(doc));
}

HtmlPage::~HtmlPage() {
    for (Node node : detached_) xmlFreeNode(node);
    xmlFreeDoc(doc_);
}

HtmlPage::Node HtmlPage::body() const { return lastBody(reinterpret_cast<Node>(doc_), nullptr); }

HtmlPage::Descendants HtmlPage::All(Node root) const {
    Descendants out;
    collect(root, out);
    return out;
}

bool HtmlPage::Descendants::hasInnerText(const Descendant& entry) const {
    if (entry.textBegin != kNotInText) return entry.textEnd > entry.textBegin;
    QByteArray text;
    appendText(entry.node, text);
    return !text.isEmpty();
}

void HtmlPage::Descendants::appendInnerText(const Descendant& entry, QByteArray& out) const {
    if (entry.textBegin != kNotInText) out.append(text.data() + entry.textBegin, entry.textEnd - entry.textBegin);
    else appendText(entry.node, out);
}

QString HtmlPage::className(Node node) {
    if (node->type == XML_TEXT_NODE) return QStringLiteral("DispHTMLDOMTextNode");
    static const QHash<QString, QString> known = [] {
        QHash<QString, QString> map{
            {"tr", "HTMLTableRow"},        {"table", "HTMLTable"},         {"thead", "HTMLTableSection"},
            {"tbody", "HTMLTableSection"}, {"tfoot", "HTMLTableSection"},  {"a", "HTMLAnchorElement"},
            {"td", "HTMLTableCell"},       {"th", "HTMLTableCell"},        {"ul", "HTMLUListElement"},
            {"font", "HTMLFontElement"},   {"span", "HTMLSpanElement"},    {"option", "HTMLOptionElement"},
            {"select", "HTMLSelectElement"}, {"div", "HTMLDivElement"},    {"p", "HTMLParaElement"},
            {"li", "HTMLLIElement"},       {"body", "HTMLBody"},
        };
        for (const char* phrase : {"b", "i", "u", "s", "em", "strong", "code", "small", "big", "sub", "sup", "tt",
                                   "var", "kbd", "samp", "cite", "dfn", "abbr", "acronym", "strike", "q", "mark"})
            map.insert(phrase, "HTMLPhraseElement");
        for (const char* heading : {"h1", "h2", "h3", "h4", "h5", "h6"}) map.insert(heading, "HTMLHeaderElement");
        for (const char* block : {"blockquote", "pre", "address", "listing", "xmp", "plaintext", "center"})
            map.insert(block, "HTMLBlockElement");
        return map;
    }();
    const QString name = fromXml(node->name).toLower();
    const auto it = known.constFind(name);
    if (it != known.cend()) return *it;
    return QStringLiteral("HTML") + (name.isEmpty() ? name : name.left(1).toUpper() + name.mid(1)) +
           QStringLiteral("Element");
}

QString HtmlPage::innerText(Node node) const {
    if (node->type == XML_TEXT_NODE) return fromXml(node->content);
    QByteArray text;
    appendText(node, text);
    return QString::fromUtf8(text);
}

void HtmlPage::detachChildren(Node node) {
    changing(node);
    while (Node child = node->children) {
        xmlUnlinkNode(child);
        detached_.push_back(child);
    }
}

// Text nodes, never xmlNodeSetContent on an element: that would parse entity references.
void HtmlPage::setInnerText(Node node, QStringView text) {
    if (node->type == XML_TEXT_NODE) return setNodeValue(node, text);
    detachChildren(node);
    if (!text.isEmpty()) xmlAddChild(node, xmlNewDocText(doc_, BAD_CAST text.toUtf8().constData()));
}

QString HtmlPage::nodeValue(Node node) const { return fromXml(node->content); }

void HtmlPage::setNodeValue(Node node, QStringView text) {
    changing(node);
    const QByteArray utf8 = text.toUtf8();
    xmlNodeSetContent(node, nullptr);
    xmlNodeAddContentLen(node, BAD_CAST utf8.constData(), int(utf8.size()));
}

HtmlPage::Node HtmlPage::titleElement() const { return firstTitle(reinterpret_cast<Node>(doc_)); }

QString HtmlPage::Title() const {
    const Node title = titleElement();
    return title ? innerText(title) : QString();
}

HtmlPage::Node HtmlPage::head() {
    Node html = xmlDocGetRootElement(doc_);
    Node head = html->children;
    while (head && !isNamed(head, "head")) head = head->next;
    if (!head) {
        head = xmlNewDocNode(doc_, nullptr, BAD_CAST "head", nullptr);
        html->children ? xmlAddPrevSibling(html->children, head) : xmlAddChild(html, head);
    }
    return head;
}

void HtmlPage::setTitle(const QString& title) {
    Node element = titleElement();
    if (!element) element = xmlNewChild(head(), nullptr, BAD_CAST "title", nullptr);
    setInnerText(element, title);
}

void HtmlPage::keepBase(const QString& address) {
    Node container = head();
    for (Node child = container->children; child; child = child->next)
        if (isNamed(child, "base") && xmlHasProp(child, BAD_CAST "href")) return;
    Node base = xmlNewDocNode(doc_, nullptr, BAD_CAST "base", nullptr);
    xmlNewProp(base, BAD_CAST "href", BAD_CAST address.toUtf8().constData());
    container->children ? xmlAddPrevSibling(container->children, base) : xmlAddChild(container, base);
}

void HtmlPage::setStatus(const QString& text) {
    status_ = text;
    if (onStatus) onStatus(text);
}

std::vector<HtmlPage::Node> HtmlPage::parseFragment(const QString& markup) {
    const QByteArray wrapped = "<html><body>" + markup.toUtf8() + "</body></html>";
    xmlDocPtr fragment = htmlReadMemory(wrapped.constData(), int(wrapped.size()), nullptr, "UTF-8", kParseOptions);
    std::vector<Node> nodes;
    if (!fragment) return nodes;
    Node html = xmlDocGetRootElement(fragment);
    for (Node part = html ? html->children : nullptr; part; part = part->next) {
        if (!isNamed(part, "body") && !isNamed(part, "head")) continue;
        // A text pass's outline is hundreds of thousands of nodes: they move into the page
        // rather than being copied, unless their names live in the fragment's own dictionary.
        for (Node child = part->children, next; child; child = next) {
            next = child->next;
            if (fragment->dict == doc_->dict) {
                xmlUnlinkNode(child);
                xmlSetTreeDoc(child, doc_);
                nodes.push_back(child);
            } else {
                nodes.push_back(xmlDocCopyNode(child, doc_, 1));
            }
        }
    }
    xmlFreeDoc(fragment);
    return nodes;
}

void HtmlPage::wrapBody(const QString& before, const QString& after) {
    Node target = body();
    if (!target) {
        target = xmlNewDocNode(doc_, nullptr, BAD_CAST "body", nullptr);
        xmlAddChild(xmlDocGetRootElement(doc_), target);
    }
    changing(target);
    // Appended in order, the old children after the new ones: text put before a text node would
    // be merged into that node, behind whatever came after it.
    std::vector<Node> old;
    for (Node node = target->children; node; node = target->children) {
        xmlUnlinkNode(node);
        old.push_back(node);
    }
    for (Node node : parseFragment(before)) xmlAddChild(target, node);
    for (Node node : old) xmlAddChild(target, node);
    for (Node node : parseFragment(after)) xmlAddChild(target, node);
}

// A change beside the body (the title's, for one) leaves the kept markup standing.
void HtmlPage::changing(Node node) {
    const auto within = [](Node inner, Node outer) {
        for (; inner; inner = inner->parent)
            if (inner == outer) return true;
        return false;
    };
    if (kept_ && (within(node, kept_->body) || within(kept_->body, node))) kept_.reset();
}

QByteArray HtmlPage::bodyMarkup() const {
    if (kept_) return kept_->markup;
    const Node target = body();
    if (!target) return {};
    kept_ = {target, dump([&](xmlOutputBufferPtr out) {
                 for (Node child = target->children; child; child = child->next)
                     htmlNodeDumpFormatOutput(out, doc_, child, "UTF-8", 0);
             })};
    return kept_->markup;
}

// The body is most of a page, and a translation has written its markup already for the trace
// copy: the rest of the page is written around a stand-in for the body's content, which then
// gives way to that markup. A page that holds the stand-in's text itself is written whole.
QByteArray HtmlPage::toHtml() {
    htmlSetMetaEncoding(doc_, BAD_CAST "UTF-8");
    const auto whole = [this] {
        return dump([&](xmlOutputBufferPtr out) { htmlDocContentDumpFormatOutput(out, doc_, "UTF-8", 0); });
    };
    const Node target = body();
    if (!target) return whole();
    const QByteArray inside = bodyMarkup();
    static constexpr char kStandIn[] = "the body of the page";
    const Node first = target->children, last = target->last;
    target->children = target->last = nullptr;
    const Node standIn = xmlNewDocComment(doc_, BAD_CAST kStandIn);
    xmlAddChild(target, standIn);
    QByteArray page = whole();
    xmlUnlinkNode(standIn);
    xmlFreeNode(standIn);
    target->children = first;
    target->last = last;

    const QByteArray comment = QByteArray("<!--") + kStandIn + "-->";
    const qsizetype at = page.indexOf(comment);
    if (at < 0 || page.indexOf(comment, at + 1) >= 0) return whole();
    return page.replace(at, comment.size(), inside);
}
