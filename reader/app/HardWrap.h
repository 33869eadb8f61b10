#pragma once
// Plain-text e-books break their paragraphs at a fixed width. Read as they stand, every such
// break would end a row of the page, leaving a row with one word on it. A hard-wrapped text
// is made paragraphs again; a blank line, an indented line and a short line keep their breaks.
#include <QString>
#include <QStringView>

namespace textinput {

// Whether most lines of `text` end near one width, as a wrapped text's do.
bool isHardWrapped(QStringView text);
// `text` with the wrapping breaks of a hard-wrapped text joined by spaces; any other text as
// it is. Line ends are CR LF, as the text box gives them.
QString reflowed(QStringView text);

}  // namespace textinput
