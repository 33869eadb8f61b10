#pragma once
// What a browser builds from a page: read with an HTML5 parser (gumbo).
#include <QByteArray>
#include <QSet>
#include <QString>

// The element names and element@attribute names an HTML5 parser builds from `html`.
QSet<QString> liveMarkup(const QByteArray& html);
