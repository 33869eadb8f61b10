/*
 * Tests for clsRecordset, a set of rows built from column names and a flat list of values, read
 * through one current row. Moves change that row; AbsolutePosition counts from 1 and reads 0 once
 * past the end. Columns are found by name in any case, and setFilter narrows the rows to those
 * whose column equals an integer, or restores all of them when given an empty filter. A malformed
 * filter is refused and leaves both the earlier filter and its rows as they were.
 */
#include "dictserver/engine/clsRecordset.h"

#include <gtest/gtest.h>

namespace {

// Aid, Text: three rows, one Text null.
clsRecordset sample() {
    // Six values across two columns make three rows; the second row's Text is null, and Aid 1
    // appears twice so the filter keeps two rows.
    return clsRecordset({QStringLiteral("Aid"), QStringLiteral("Text")},
                        {QVariant(1), QVariant(QStringLiteral("名词")), QVariant(2), QVariant(),
                         QVariant(1), QVariant(QStringLiteral("again"))});
}

}  // namespace

TEST(clsRecordset, MovesAndPositions) {
    clsRecordset rs = sample();
    EXPECT_EQ(rs.RecordCount(), 3);
    ASSERT_TRUE(rs.moveFirst());
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_TRUE(rs.moveNext());
    EXPECT_TRUE(rs.moveNext());
    EXPECT_FALSE(rs.moveNext());
    EXPECT_TRUE(rs.isEOF());
    // Past the end the position reads 0.
    EXPECT_EQ(rs.AbsolutePosition(), 0);
    EXPECT_FALSE(rs.moveNext()) << "moving on past the end stays at the end";
    EXPECT_TRUE(rs.moveLast());
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    EXPECT_TRUE(rs.setAbsolutePosition(2));
    EXPECT_EQ(rs.value(u"aid").toInt(), 2);
    // Zero, a negative and one past the count are all refused.
    for (long outside : {0L, -1L, 4L}) {
        EXPECT_FALSE(rs.setAbsolutePosition(outside)) << outside;
        EXPECT_EQ(rs.AbsolutePosition(), 2) << "a refused move leaves the row";
    }
}

TEST(clsRecordset, ColumnsByNameInAnyCaseWithNullTest) {
    clsRecordset rs = sample();
    rs.moveFirst();
    EXPECT_EQ(rs.value(u"TEXT").toString(), QStringLiteral("名词"));
    EXPECT_FALSE(rs.isNull(u"text"));
    rs.moveNext();
    EXPECT_TRUE(rs.isNull(u"Text"));
    // An unknown column reads as null instead of failing.
    EXPECT_TRUE(rs.isNull(u"NoSuchColumn"));
    rs.moveLast();
    rs.moveNext();
    EXPECT_TRUE(rs.isNull(u"Aid")) << "past the end nothing is current";
}

TEST(clsRecordset, FilterKeepsMatchingRowsAndEmptyClears) {
    clsRecordset rs = sample();
    ASSERT_TRUE(rs.setFilter(QStringLiteral("AID=1")));
    EXPECT_EQ(rs.RecordCount(), 2);
    // Setting a filter puts the cursor on the first matching row.
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    rs.moveLast();
    EXPECT_EQ(rs.value(u"Text").toString(), QStringLiteral("again"));
    // Spaces around name, sign and value are accepted; a filter that matches nothing leaves an
    // empty set at its end.
    ASSERT_TRUE(rs.setFilter(QStringLiteral(" aid = 7 ")));
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_TRUE(rs.isEOF());
    EXPECT_FALSE(rs.moveFirst());
    ASSERT_TRUE(rs.setFilter(QString()));
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.Filter(), QString());
}

TEST(clsRecordset, MalformedFilterIsRefusedAndChangesNothing) {
    clsRecordset rs = sample();
    ASSERT_TRUE(rs.setFilter(QStringLiteral("aid=2")));
    // Each bad filter is refused and keeps the earlier filter and its single row.
    for (const char* bad : {"aid", "aid=x", "nosuch=1", "aid=1 or 1=1", "text='a'", "aid=1;drop"}) {
        EXPECT_FALSE(rs.setFilter(QString::fromUtf8(bad))) << bad;
        EXPECT_EQ(rs.RecordCount(), 1) << bad;
        EXPECT_EQ(rs.Filter(), QStringLiteral("aid=2")) << bad;
    }
}
