#include "wordclass/WordUse.h"

#include <gtest/gtest.h>

using namespace wordclass;

TEST(WordUse, ClassesAsTheDocumentsWriteThem) {
    const struct {
        const char16_t* classText;
        const char16_t* chinese;
        WordUse use;
    } cases[] = {
        {u"[vt.] ", u"喜欢", WordUse::Verb},  {u"vi.", u"下决心", WordUse::Verb},
        {u"[a.]", u"寒冷的", WordUse::Adjective}, {u"adj.", u"冷的", WordUse::Adjective},
        {u"[aux.]", u"将", WordUse::Auxiliary}, {u"[pl.]", u"人们", WordUse::Noun},
        {u"[art.]", u"一个", WordUse::Determiner}, {u"[abbr.]", u"警察", WordUse::None},
        {u"", u"先生", WordUse::None},
        {u"[n.]", u"伊丽莎白（女子名）", WordUse::Name}, {u"[n.]", u"威廉（男子名）", WordUse::Name},
        {u"", u"史密斯(姓氏)", WordUse::Name},      {u"[n.]", u"名声", WordUse::Noun},
    };
    for (const auto& c : cases)
        EXPECT_EQ(useOfMeaning(QStringView(c.classText), QStringView(c.chinese)), c.use)
            << QString::fromUtf16(c.classText).toStdString() << QString::fromUtf16(c.chinese).toStdString();
}

TEST(WordUse, TheMeaningThatFitsTheTag) {
    using enum WordUse;
    // will: 意志 (n.), 决意 (vt.), 将 (aux.); left: 左边的, 左面, 离开; john: 盥洗室; may: 五月, 可以.
    const QList<WordUse> will{Noun, Verb, Auxiliary}, left{Adjective, Noun, Verb}, john{Noun}, may{Noun, Auxiliary},
        jane{Name, Noun}, alice{None};
    const struct {
        const char* tag;
        QList<WordUse> uses;
        int chosen;
        bool properSenses;
        int shown;
    } cases[] = {
        {"MD", will, 0, false, 3},    // it will rain
        {"NN", will, 0, false, 1},    // his will
        {"VB", will, 0, false, 2},    // to will
        {"VBD", left, 0, false, 3},   // she left
        {"JJ", left, 0, false, 1},    // the left hand
        {"NN", left, 3, false, 2},    // the learner's verb does not fit a noun
        {"VBN", left, 3, false, 3},   // ... and stays where it fits
        {"IN", left, 2, false, 2},    // nothing fits: the learner's choice
        {"IN", left, 0, false, 1},    // nothing fits: the first meaning
        {",", left, 0, false, 1},     // no tag to fit
        {"NNP", john, 0, false, 0},   // John is no toilet
        {"NNP", may, 0, true, 1},     // in May
        {"MD", may, 0, true, 2},      // May I
        {"NNP", jane, 0, false, 1},   // a name's meaning
        {"NNP", alice, 0, true, 0},   // an acronym's sense is no name's
        {"LS", will, 0, false, 0},    // CHAPTER III
        {"NN", {}, 0, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fittingMeaning(QByteArrayView(c.tag), c.uses, c.chosen, c.properSenses), c.shown)
            << c.tag << " chosen " << c.chosen;
}
