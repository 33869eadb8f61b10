#pragma once
// The rows of a reader document's tables, held in memory exactly as the document file stores
// them: little-endian, every byte of a row a member, so a table is read and written as one block.
// Every table keeps an element 0 that holds no data (the document file writes it too).
#include "reader/core/ValueTable.h"

#include <QtGlobal>
#include <array>
#include <bit>
#include <type_traits>
#include <vector>

namespace doc {

static_assert(std::endian::native == std::endian::little, "document rows are the file's little-endian bytes");

constexpr int kMaxMeanings = 60;

enum TokenType : quint8 { Word = 0, StatementEnd = 1, OtherChar = 2 };

struct SerialRow {  // DocumentSerial
    qint32 id = 0;
    quint8 enType = 0;
    std::array<quint8, 3> unused1{};
    qint32 value = 0;
    qint32 english = 0;
    qint32 unused2 = 0;
};

struct ChineseRow {  // ChineseDocument
    qint32 chid = 0;
    qint32 cx = 0;
    qint32 chinese = 0;
    qint16 bUserDefine = 0;  // -1 true
    qint16 unused = 0;
    qint32 self = 0;
};

struct StoryRow {  // StoryWord
    qint32 id = 0;
    qint32 token = 0;
    qint16 bHideChinese = 0;
    qint16 unused1 = 0;
    qint32 iUserDefine = 0;
    qint16 bUseEnglish = 0;
    quint8 firstChinese = 0;
    quint8 unused2 = 0;
};

struct EnglishRow {  // thisEnglishArr
    qint32 id = 0;
    qint32 value = 0;
    qint32 dictEnglish = 0;
    std::array<qint32, kMaxMeanings + 1> map{};  // map[0]: number of meanings
    qint32 abc = 0;
    quint8 firstChinese = 0;
    std::array<quint8, 3> unused{};
};

template <class Row, std::size_t fileSize>
constexpr bool fileRow = sizeof(Row) == fileSize && std::is_trivially_copyable_v<Row> &&
                         std::has_unique_object_representations_v<Row>;  // no hidden padding
static_assert(fileRow<SerialRow, 20> && fileRow<ChineseRow, 20> && fileRow<StoryRow, 20> && fileRow<EnglishRow, 264>);

struct Tables {
    std::vector<SerialRow> serial{1};
    std::vector<ChineseRow> chinese{1};
    std::vector<StoryRow> story{1};
    std::vector<EnglishRow> english{1};
    ValueTable values;
};

inline qint16 vbBool(bool b) { return b ? qint16(-1) : qint16(0); }

}  // namespace doc
