/*
 * Lists the element names and element@attribute names that an HTML5 parser builds from a page. The
 * tree is walked depth-first with an explicit stack, and text, comment and other non-element nodes
 * are skipped. A tag unknown to gumbo is named by its lower-cased original text, so an invented
 * tag still shows up in the set.
 */
#include "LiveMarkup.h"

#include <gumbo.h>
#include <vector>

QSet<QString> liveMarkup(const QByteArray& html) {
    QSet<QString> live;
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.constData(), size_t(html.size()));
    // An explicit stack keeps a deeply nested page from exhausting the call stack.
    std::vector<const GumboNode*> todo{output->root};
    while (!todo.empty()) {
        const GumboNode* node = todo.back();
        todo.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) continue;
        const GumboElement& element = node->v.element;
        QString name = QString::fromUtf8(gumbo_normalized_tagname(element.tag));
        if (element.tag == GUMBO_TAG_UNKNOWN) {
            GumboStringPiece tag = element.original_tag;
            gumbo_tag_from_original_text(&tag);
            name = QString::fromUtf8(tag.data, qsizetype(tag.length)).toLower();
        }
        live.insert(name);
        for (unsigned i = 0; i < element.attributes.length; ++i)
            live.insert(name + u'@' + QString::fromUtf8(static_cast<GumboAttribute*>(element.attributes.data[i])->name));
        for (unsigned i = 0; i < element.children.length; ++i)
            todo.push_back(static_cast<const GumboNode*>(element.children.data[i]));
    }
    // Freed only after every name has been copied into a QString.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return live;
}
