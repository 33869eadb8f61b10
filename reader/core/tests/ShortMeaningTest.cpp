// The meaning under a word: whole senses up to the cap, never cut inside a bracket.
#include "reader/core/ShortMeaning.h"

#include <gtest/gtest.h>

TEST(ShortMeaning, KeepsWholeSensesUpToTheCapAndNeverCutsInsideABracket) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"狗", "狗"},
        {"真正的，确实的", "真正的，确实的"},                      // 7 wide: whole
        {"真正的，确实的，实际上的", "真正的，确实的…"},           // the third sense goes
        {"真正的, 确实的; 实际上的", "真正的, 确实的…"},           // half-width separators
        {"先生（用于男子姓氏前）", "先生（用于男子姓氏前）"},       // one sense, under twice the cap
        {"爬（climb的过去式），攀登", "爬（climb的过去式）…"},      // the bracket stays whole
        {"伊丽莎白（女子名）", "伊丽莎白（女子名）"},
        {"在某方面受过专门训练并有丰富经验的人员", "在某方面受过专门…"},  // longer than twice: cut at the cap
        {"人（在某方面受过专门训练并有丰富经验的）", "人…"},       // never inside the bracket
        {"[adv.] 不，没有，并非", "[adv.] 不，没有…"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(meaning::shortened(QString::fromUtf8(c.text)).toStdString(), c.shown) << c.text;
}

TEST(ShortMeaning, CountsWideCharactersWholeAndOthersHalf) {
    EXPECT_DOUBLE_EQ(meaning::widthInCharacters(u"狗dog"), 2.5);
    EXPECT_DOUBLE_EQ(meaning::widthInCharacters(u""), 0);
}
