// The word class file: loaded, then a short text tagged and a few words looked up with it.
#include "FuzzSupport.h"
#include "wordclass/Tagger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::writeFile(QStringLiteral("wordclass.txt"), QByteArrayView(data, qsizetype(size)));
    QString error;
    // On failure, load returns an empty optional and fills error; such inputs stop here.
    const std::optional<wordclass::Tagger> tagger = wordclass::Tagger::load(path, error);
    if (!tagger) return 0;
    // Spaces, punctuation and line ends are tokens of their own. The list has "May" at the start,
    // "saw" and "Saw" in two cases, and a blank line before an all-capital heading.
    static const QStringList tokens = {QStringLiteral("May"), QStringLiteral(" "), QStringLiteral("I"),
                                       QStringLiteral(" "), QStringLiteral("saw"), QStringLiteral(" "),
                                       QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("Saw"),
                                       QStringLiteral("."), QStringLiteral("\n"), QStringLiteral("\n"),
                                       QStringLiteral("CHAPTER"), QStringLiteral(" "), QStringLiteral("III")};
    (void)tagger->tagTokens(tokens);
    // The lookups cover a word in the text, a word absent from it and the empty string.
    for (const QString& word : {QStringLiteral("saw"), QStringLiteral("zzzz"), QStringLiteral("")}) {
        (void)tagger->useOrder(word);
        (void)tagger->properSenses(word);
    }
    return 0;
}
