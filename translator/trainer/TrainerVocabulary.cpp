/*
 * Picks the trainer's words from the headwords gathered in EcdictWords and builds their meaning
 * texts. A headword is kept if it has the allowed shape, fits the word field, and is met. Being
 * met means one of its rows, or one of its base form's rows, has a frequency rank, a BNC rank, the
 * oxford flag or a tag. Its phonetic is the first one among its rows that normalises to non-empty
 * text. Its meanings come from meaningTexts, which packs whole senses into the meaning field's
 * byte limit.
 */
#include "TrainerVocabulary.h"

#include "OrvoLayout.h"
#include "Phonetic.h"
#include "common/Gb18030.h"

#include <QRegularExpression>

namespace {

// Measured in code-page bytes, because the field holds encoded bytes rather than characters.
bool fits(const QString& text, int bytes) { return common::toCodePage(text).size() <= bytes; }

}  // namespace

TrainerVocabulary::TrainerVocabulary(QHash<QString, QString> lemmas) : source_(std::move(lemmas)) {}

bool TrainerVocabulary::met(qsizetype h) const {
    for (int i : source_.rows(h)) {
        const EcdictEntry& e = source_.row(i);
        if (e.frq > 0 || e.bnc > 0 || e.oxford || !e.tag.trimmed().isEmpty()) return true;
    }
    return false;
}

std::vector<TrainerWord> TrainerVocabulary::words() const {
    static const QRegularExpression token(QStringLiteral("^[A-Za-z][A-Za-z0-9']*$"));
    std::vector<TrainerWord> words;
    for (qsizetype h = 0; h < source_.size(); ++h) {
        const EcdictEntry& head = source_.head(h);
        // The token pattern allows only ASCII, so the character count equals the byte count in the
        // field.
        if (head.word.size() > orvo::kWordText || !token.match(head.word).hasMatch()) continue;
        // A word with no rank or tag of its own, such as "made", is still kept when its base form
        // is met.
        if (!met(h)) {
            const qsizetype base = source_.baseForm(h);
            if (base < 0 || !met(base)) continue;
        }
        const QStringList meanings = meaningTexts(source_.orderedLines(h));
        if (meanings.isEmpty()) continue;
        QString phonetic;
        for (int i : source_.rows(h))
            if (!(phonetic = normalisePhonetic(source_.row(i).phonetic)).isEmpty()) break;
        words.push_back({head.word, cutToBytes(phonetic, orvo::kWordAbc), meanings});
    }
    return words;
}

QStringList TrainerVocabulary::meaningTexts(const std::vector<MeaningLine>& lines) {
    // Removes full-width brackets that contain any Latin letter, such as "（常用 pl.）".
    static const QRegularExpression latinNote(QStringLiteral("（[^（）]*[A-Za-z][^（）]*）"));
    QStringList texts;
    for (const MeaningLine& line : lines) {
        QStringList senses;
        for (const QString& sense : line.meanings) {
            const QString kept = QString(sense).remove(latinNote).trimmed();
            if (!kept.isEmpty()) senses << kept;
        }
        if (senses.isEmpty()) continue;
        // Word class 0 means none; any other value is a 1-based index into wordClasses, giving its
        // English label and a space.
        const QString head = line.wordClass ? QLatin1String(wordClasses()[line.wordClass - 1].eng) + u' ' : QString();
        const QString tail = line.field.isEmpty() ? QString() : u'；' + line.field;
        QString text = head;
        int taken = 0;
        for (const QString& sense : senses) {
            // Each candidate is checked together with the field label, so whatever is taken still
            // leaves room for the label.
            const QString longer = text + (taken ? QStringLiteral("，") : QString()) + sense;
            if (!fits(longer + tail, orvo::kMeaningText)) break;
            text = longer;
            ++taken;
        }
        // If not even the first sense fits, it is cut to the field together with the word class,
        // and the label is dropped.
        if (taken == 0) text = cutToBytes(head + senses.front(), orvo::kMeaningText);
        else if (fits(text + tail, orvo::kMeaningText)) text += tail;
        // When two lines give the same text, it is kept only once.
        if (!texts.contains(text)) texts << text;
    }
    return texts;
}
