#pragma once
// A page's bytes as a browser reads them before it builds any markup: the encoding its label
// names, and the junk that libxml2's HTML parser would read otherwise.
#include <QByteArray>
#include <QByteArrayView>

namespace browserreading {

bool isAsciiAlpha(char c);
bool isTagSpace(char c);

// The encoding to hand libxml2 for `html`; nullptr leaves the guess to it.
const char* encodingFor(QByteArrayView html);

// `html` rewritten as a browser tokenizes it, a NUL byte becoming `nul` (U+FFFD in the page's
// encoding).
QByteArray asBrowserReads(QByteArrayView html, QByteArrayView nul);

}  // namespace browserreading
