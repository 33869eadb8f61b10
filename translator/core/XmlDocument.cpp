#include "XmlDocument.h"

#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>

namespace {

QByteArray utf8(const QString& text) { return text.toUtf8(); }
const xmlChar* xml(const QByteArray& bytes) { return reinterpret_cast<const xmlChar*>(bytes.constData()); }

void ignoreError(void*, xmlErrorPtr) {}

// Takes one piece of a document being written and tells whether it went out.
using Sink = std::function<bool(QByteArrayView)>;

int writeToSink(void* sink, const char* bytes, int length) {
    return (*static_cast<const Sink*>(sink))(QByteArrayView(bytes, length)) ? length : -1;
}

// The document as UTF-8 XML, handed out piece by piece as libxml2 writes it rather than built
// whole first: a word list runs to hundreds of kilobytes.
bool serialise(xmlDocPtr doc, const Sink& sink) {
    xmlSaveCtxtPtr context = xmlSaveToIO(writeToSink, nullptr, const_cast<Sink*>(&sink), "UTF-8", 0);
    if (!context) return false;
    const bool written = xmlSaveDoc(context, doc) >= 0;
    return xmlSaveClose(context) >= 0 && written;
}

// The style-sheet path sits inside a quoted pseudo-attribute of the instruction.
QString escapeForInstruction(QString text) {
    return text.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'\'', QStringLiteral("&apos;"))
        .replace(u'"', QStringLiteral("&quot;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
}

}  // namespace

XmlDocument::XmlDocument() : doc_(xmlNewDoc(BAD_CAST "1.0")) {}

XmlDocument::~XmlDocument() { xmlFreeDoc(doc_); }

// libxml2 writes the XML declaration itself; a second "xml" instruction would make the file
// ill-formed, so the declaration stands for it.
void XmlDocument::CreateWordList(const QString& xslPath) {
    if (root_) return;
    const QByteArray data = utf8(QStringLiteral("type='text/xsl' href='") + escapeForInstruction(xslPath) + u'\'');
    xmlAddChild(reinterpret_cast<xmlNodePtr>(doc_), xmlNewDocPI(doc_, BAD_CAST "xml-stylesheet", xml(data)));
    root_ = xmlNewDocNode(doc_, nullptr, BAD_CAST "Pagecraft", nullptr);
    xmlAddChild(reinterpret_cast<xmlNodePtr>(doc_), root_);
}

void XmlDocument::AddWordToList(const QString& word, const QString& meaning) {
    if (!root_) return;
    const QByteArray w = utf8(word), m = utf8(meaning);
    xmlNodePtr element = xmlNewChild(root_, nullptr, BAD_CAST "Word", nullptr);
    xmlAddChild(element, xmlNewDocText(doc_, xml(w)));
    xmlAddChild(xmlNewChild(element, nullptr, BAD_CAST "eng", nullptr), xmlNewDocText(doc_, xml(w)));
    xmlAddChild(xmlNewChild(element, nullptr, BAD_CAST "chinese", nullptr), xmlNewDocText(doc_, xml(m)));
    xmlNewProp(element, BAD_CAST "eng", xml(w));
}

QByteArray XmlDocument::toXml() const {
    QByteArray out;
    serialise(doc_, [&out](QByteArrayView piece) {
        out += piece;
        return true;
    });
    return out;
}

bool XmlDocument::save(const QString& path, QString& error) const {
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    const auto write = [&file](QByteArrayView piece) { return file.write(piece.data(), piece.size()) == piece.size(); };
    if (!file.open() || !serialise(doc_, write) || !file.flush()) {
        error = file.errorString();
        return false;
    }
    // rename(2) replaces an existing list in one step, which QFile::rename will not do.
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    file.setAutoRemove(false);
    return true;
}

bool XmlDocument::load(const QString& path, QString& error) {
    // No network, no entity expansion, no external DTD: the file is outside input.
    xmlDocPtr doc = xmlReadFile(path.toLocal8Bit().constData(), nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        const xmlError* last = xmlGetLastError();
        error = last && last->message ? QString::fromUtf8(last->message).trimmed() : QStringLiteral("not XML");
        return false;
    }
    xmlFreeDoc(doc_);
    doc_ = doc;
    root_ = xmlDocGetRootElement(doc_);
    selected_ = nullptr;
    return true;
}

bool XmlDocument::selectFirst(const QString& xpath) {
    selected_ = nullptr;
    xmlXPathContextPtr context = xmlXPathNewContext(doc_);
    context->error = ignoreError;
    const QByteArray expression = utf8(xpath);
    xmlXPathObjectPtr result = xmlXPathEvalExpression(xml(expression), context);
    if (result && result->type == XPATH_NODESET && !xmlXPathNodeSetIsEmpty(result->nodesetval))
        selected_ = result->nodesetval->nodeTab[0];
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return selected_ != nullptr;
}

QString XmlDocument::selectedMarkup() const {
    if (!selected_) return {};
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, doc_, selected_, 0, 0);
    const QString out = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer)));
    xmlBufferFree(buffer);
    return out;
}
