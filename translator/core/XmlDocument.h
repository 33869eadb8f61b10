#pragma once
// A saved word list loaded on libxml2 and searched with XPath.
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

    // Replaces the content by the file's; false with libxml2's message when it is no XML.
    bool load(const QString& path, QString& error);
    // Keeps the first node that `xpath` selects (none when the expression is invalid or
    // selects nothing) and tells whether there was one. The expression comes from a page: a
    // longer one than kMaxExpression is not run, one that takes more than kMaxSteps is
    // stopped, and `refused` then says which.
    bool selectFirst(const QString& xpath, QString& refused);
    static constexpr qsizetype kMaxExpression = 1024;
    static constexpr unsigned long kMaxSteps = 10'000'000;  // about half a second
    // The kept node as XML, or empty.
    QString selectedMarkup() const;

private:
    xmlDocPtr doc_;
    xmlNodePtr selected_ = nullptr;
};
