#pragma once
// A saved web page as a mutable tree on libxml2's HTML parser, offering what the translator
// needs of a browser's page document.
#include "DomObject.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <functional>
#include <libxml/HTMLparser.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HtmlPage : public DomObject {
public:
    using Node = xmlNode*;
    // One entry of an `All` collection.
    struct Descendant {
        Node node;
        int elements;  // descendant elements of the node
        int end;       // position after the node's own descendants
        qsizetype textBegin, textEnd;  // the node's inner text within the collection's text
    };
    // The collection's entries and the inner text of its root, which holds theirs as pieces:
    // an element's inner text is one copy rather than a walk of its subtree.
    struct Descendants {
        std::vector<Descendant> entries;
        std::string text;  // UTF-8

        bool hasInnerText(const Descendant& entry) const;
        // The entry's inner text, as innerText gives it, added to `out`.
        void appendInnerText(const Descendant& entry, QByteArray& out) const;
    };

    // Whether the bytes hold a page: anything that does not start as XML, and XML whose root
    // element is `html` (XHTML) rather than another document (a word list, say).
    static bool isPage(QByteArrayView bytes);
    // Null with `error` set when the bytes hold no page at all.
    static std::unique_ptr<HtmlPage> fromHtml(QByteArrayView html, QString& error);
    // Markup a browser already decoded: UTF-8 whatever charset its meta elements name.
    static std::unique_ptr<HtmlPage> fromUtf8(QByteArrayView html, QString& error);
    ~HtmlPage() override;
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    QString kindName() const override { return QStringLiteral("HTMLDocument"); }

    // The last body element of the page, or null.
    Node body() const;
    // The elements below `root` and their text nodes that hold more than white space, in
    // document order. Nothing inside scripts, style sheets or templates is listed.
    Descendants All(Node root) const;

    // The element's class name in the browser's terms ("HTMLTableCell", "DispHTMLDOMTextNode").
    static QString className(Node node);

    QString innerText(Node node) const;
    // Replaces everything inside the element by one text node.
    void setInnerText(Node node, QStringView text);
    QString nodeValue(Node node) const;
    void setNodeValue(Node node, QStringView text);

    QString Title() const;
    void setTitle(const QString& title);
    // Puts a base element naming `address` first in the head unless the page has its own, so
    // that its relative links and pictures still resolve when it is shown from elsewhere.
    void keepBase(const QString& address);

    QString Status() const { return status_; }
    void setStatus(const QString& text);
    std::function<void(const QString&)> onStatus;

    // The body's markup becomes `before` + its old markup + `after`; both are parsed as markup.
    void wrapBody(const QString& before, const QString& after);
    // Kept until the body changes.
    QByteArray bodyMarkup() const;
    // The whole page in UTF-8, its meta charset saying so.
    QByteArray toHtml();

private:
    explicit HtmlPage(xmlDocPtr doc) : doc_(doc) {}
    static std::unique_ptr<HtmlPage> parse(QByteArrayView html, const char* encoding, int extraOptions, QString& error);
    Node head();
    Node titleElement() const;
    std::vector<Node> parseFragment(const QString& markup);
    void detachChildren(Node node);
    // Drops the kept body markup when `node` lies in that body or holds it.
    void changing(Node node);

    xmlDocPtr doc_;
    // Nodes replaced by a rewrite stay alive until the page goes, so no reference dangles.
    std::vector<Node> detached_;
    struct KeptMarkup {
        Node body;
        QByteArray markup;
    };
    mutable std::optional<KeptMarkup> kept_;  // the body's markup until the body changes
    QString status_;
};
