#include "TrainerVocabulary.h"

#include "OrvoLayout.h"
#include "TranslationSplitter.h"
#include "common/Gb18030.h"

#include <QRegularExpression>

namespace {

bool fits(const QString& text, int bytes) { return common::toCodePage(text).size() <= bytes; }

}  // namespace

void TrainerVocabulary::add(const EcdictEntry& entry) {
    static const QRegularExpression token(QStringLiteral("^[A-Za-z][A-Za-z0-9']*$"));
    const bool met = entry.frq > 0 || entry.bnc > 0 || entry.oxford || !entry.tag.trimmed().isEmpty();
    if (!met || entry.word.size() > orvo::kWordText || !token.match(entry.word).hasMatch()) return;
    const QStringList meanings = meaningTexts(entry.translation);
    if (meanings.isEmpty()) return;
    words_.push_back({entry.word, cutToBytes(entry.phonetic, orvo::kWordAbc), meanings});
}

QStringList TrainerVocabulary::meaningTexts(const QString& translation) {
    // Notes such as "（book的复数）" would read as part of the short meaning once their Latin
    // letters are dropped.
    static const QRegularExpression latinNote(QStringLiteral("（[^（）]*[A-Za-z][^（）]*）"));
    QStringList texts;
    for (const MeaningLine& line : splitTranslation(QString(translation).remove(latinNote))) {
        const QString head = line.wordClass ? QLatin1String(wordClasses()[line.wordClass - 1].eng) + u' ' : QString();
        const QString tail = line.field.isEmpty() ? QString() : u'；' + line.field;
        QString text = head;
        int taken = 0;
        for (const QString& sense : line.meanings) {
            const QString longer = text + (taken ? QStringLiteral("，") : QString()) + sense;
            if (!fits(longer + tail, orvo::kMeaningText)) break;
            text = longer;
            ++taken;
        }
        if (taken == 0) text = cutToBytes(head + line.meanings.front(), orvo::kMeaningText);
        else if (fits(text + tail, orvo::kMeaningText)) text += tail;
        if (!texts.contains(text)) texts << text;
    }
    return texts;
}
