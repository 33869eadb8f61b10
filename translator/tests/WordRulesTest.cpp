#include "WordRules.h"

#include <gtest/gtest.h>

using namespace wordrules;

namespace {

std::string join(const QStringList& list) { return list.join(u'|').toStdString(); }

}  // namespace

TEST(WordRules, SplitKeepsTextAndCutsAtSeparators) {
    struct Case {
        QString text;
        std::string tokens;
    } cases[] = {
        {"", ""},
        {"The cat's books.", "The| |cat's| |books|."},
        {"a\tb c", "a\tb| |c"},  // a tab joins two words
        {"Ünïcode-ABC", "ünïcode|-|ABC"},
        {"x\r\ny", "x|\r|\n|y"},
        {"1998 by", "1998| |by"},
    };
    for (const Case& c : cases) EXPECT_EQ(join(SplitWords(c.text)), c.tokens) << c.text.toStdString();
    EXPECT_EQ(kSeparators.size(), 35);
}

TEST(WordRules, CacheKeyIsTheCodePageCodes) {
    EXPECT_EQ(MakeWordKey(u"ab"), QStringLiteral("_9798"));
    // 中 is D6 D0 in the code page: a negative 16-bit number.
    EXPECT_EQ(MakeWordKey(u"中"), QStringLiteral("_%1").arg(qint16(0xD6D0)));
}

TEST(WordRules, ShortMeaningIsTheFirstChineseRun) {
    struct Case {
        QString meaning, shortMeaning;
    } cases[] = {
        {"v. 放弃，抛弃", "放弃"},
        {"n. 书；书籍", "书"},
        {"中国人民", "中国人民"},  // no stop mark: all double-byte characters
        {"ABC", ""},              // Latin only
        {"abbr. 1. 第一 (2) 其次", "第一其次"},
        {"，。放弃", "放弃"},  // stop marks before any Chinese are skipped
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GetFirstMeaning(c.meaning), c.shortMeaning) << c.meaning.toStdString();
}

TEST(WordRules, StemCascadeInOrder) {
    struct Case {
        const char* token;
        std::string stems;
    } cases[] = {
        {"books", "books|book"},
        {"John's", "john's|john'|john"},
        {"happily", "happily|happi|happ|happy"},
        {"studies", "studies|studie|studi|stud|study"},
        {"making", "making|mak|make"},
        {"loved", "loved|lov|love"},
        {"stopped", "stopped|stopp|stoppe|stop"},
        {"studied", "studied|studi|studie|study"},
        {"agreement", "agreement|agree"},
        {"is", "is"},  // too short for the "s" step
        {"'tis", "'tis|'ti"},  // an apostrophe at the start does not cut
        {"BOOKS", "books|book"},
        {"1998", "1998"},
    };
    for (const Case& c : cases) EXPECT_EQ(join(stemCascade(QString::fromUtf8(c.token))), c.stems) << c.token;
}
