#pragma once
// The word list: an XML document on libxml2 that grows by one "Word" element per entry, is
// saved in one piece, and can be loaded again and searched with XPath.
#include "DomObject.h"

#include <QString>
#include <libxml/tree.h>

class XmlDocument : public DomObject {
public:
    XmlDocument();
    ~XmlDocument() override;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    QString kindName() const override { return QStringLiteral("DOMDocument"); }

    // The style-sheet instruction and the root "Pagecraft"; a document that has them keeps them.
    void CreateWordList(const QString& xslPath);
    // <Word eng="t">t<eng>t</eng><chinese>m</chinese></Word> under the root.
    void AddWordToList(const QString& word, const QString& meaning);
    // The document as UTF-8 XML.
    QByteArray toXml() const;
    // Written through a new file and a rename, so no reader sees half of it; not flushed to
    // disk first: the list is a scratch file that every translation makes again. False with
    // `error` when that fails.
    bool save(const QString& path, QString& error) const;

    // Replaces the content by the file's; false with libxml2's message when it is no XML.
    bool load(const QString& path, QString& error);
    // Keeps the first node that `xpath` selects (none when the expression is invalid or
    // selects nothing) and tells whether there was one.
    bool selectFirst(const QString& xpath);
    // The kept node as XML, or empty.
    QString selectedMarkup() const;

private:
    xmlDocPtr doc_;
    xmlNodePtr root_ = nullptr;
    xmlNodePtr selected_ = nullptr;
};
