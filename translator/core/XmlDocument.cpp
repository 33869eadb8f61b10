/*
 * Wraps one libxml2 document, replaced whole by a successful load, and remembers at most one node
 * chosen by an XPath query, which selectedMarkup then serializes. The kept node points into the
 * current tree, so load and selectFirst both reset it before a new tree or query can take its
 * place.
 */
#include "XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>

namespace {

QByteArray utf8(const QString& text) { return text.toUtf8(); }
const xmlChar* xml(const QByteArray& bytes) { return reinterpret_cast<const xmlChar*>(bytes.constData()); }

void ignoreError(void*, xmlErrorPtr) {}

}  // namespace

// Starting from an empty document gives selectFirst something to query before any load.
XmlDocument::XmlDocument() : doc_(xmlNewDoc(BAD_CAST "1.0")) {}

XmlDocument::~XmlDocument() { xmlFreeDoc(doc_); }

bool XmlDocument::load(const QString& path, QString& error) {
    // No network, no entity expansion, no external DTD: the file is outside input.
    xmlDocPtr doc = xmlReadFile(path.toLocal8Bit().constData(), nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        const xmlError* last = xmlGetLastError();
        error = last && last->message ? QString::fromUtf8(last->message).trimmed() : QStringLiteral("not XML");
        return false;
    }
    // The old tree is freed only after the new one parsed, so a failed load leaves the previous
    // content and selection in place.
    xmlFreeDoc(doc_);
    doc_ = doc;
    selected_ = nullptr;
    return true;
}

bool XmlDocument::selectFirst(const QString& xpath, QString& refused) {
    selected_ = nullptr;
    refused.clear();
    if (xpath.size() > kMaxExpression) {
        refused = QStringLiteral("查询条件太长(超过%1个字符),没有查询.").arg(kMaxExpression);
        return false;
    }
    xmlXPathContextPtr context = xmlXPathNewContext(doc_);
    // Discards libxml2's XPath messages; the outcome is read from lastError below.
    context->error = ignoreError;
    context->opLimit = kMaxSteps;
    const QByteArray expression = utf8(xpath);
    xmlXPathObjectPtr result = xmlXPathEvalExpression(xml(expression), context);
    if (result && result->type == XPATH_NODESET && !xmlXPathNodeSetIsEmpty(result->nodesetval))
        selected_ = result->nodesetval->nodeTab[0];
    // libxml2 records an XPath error as an offset from XML_XPATH_EXPRESSION_OK, so this sum
    // singles out a run stopped by opLimit.
    if (context->lastError.code == int(XML_XPATH_EXPRESSION_OK) + int(XPATH_OP_LIMIT_EXCEEDED))
        refused = QStringLiteral("查询条件太复杂,已停止查询.");
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return selected_ != nullptr;
}

QString XmlDocument::selectedMarkup() const {
    if (!selected_) return {};
    xmlBufferPtr buffer = xmlBufferCreate();
    // Level 0 and no formatting: the node's markup without added indentation.
    xmlNodeDump(buffer, doc_, selected_, 0, 0);
    const QString out = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer)));
    xmlBufferFree(buffer);
    return out;
}
