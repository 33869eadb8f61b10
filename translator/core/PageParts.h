#pragma once
// The markup the translator adds to a page. Everything that comes from outside (paths, page
// tokens, dictionary meanings) is escaped before it goes into the markup.
#include <QString>

namespace pageparts {

QString escapeHtml(QString text);

QString wordListLink(const QString& xmlPath);
QString searchForm(const QString& xmlPath);
QString banner();
// One outline entry: the word with a "+" that shows or hides `text` below it.
QString outlineEntry(int k, const QString& word, const QString& text);
// The expandable outline around the entries.
QString outlinePart(const QString& entries);

}  // namespace pageparts
