#pragma once
// The rows of a reader document's tables, as held in memory. Every table keeps an element 0
// that holds no data (the document file writes it too).
#include <QByteArray>
#include <QString>
#include <array>
#include <vector>

namespace doc {

constexpr int kMaxMeanings = 60;

enum TokenType : quint8 { Word = 0, StatementEnd = 1, OtherChar = 2 };

struct SerialRow {  // DocumentSerial
    qint32 id = 0;
    quint8 enType = 0;
    qint32 value = 0;
    qint32 english = 0;
};

struct ChineseRow {  // ChineseDocument
    qint32 chid = 0;
    qint32 cx = 0;
    qint32 chinese = 0;
    qint16 bUserDefine = 0;  // -1 true
    qint32 self = 0;
};

struct StoryRow {  // StoryWord
    qint32 id = 0;
    qint32 token = 0;
    qint16 bHideChinese = 0;
    qint32 iUserDefine = 0;
    qint16 bUseEnglish = 0;
    quint8 firstChinese = 0;
};

struct EnglishRow {  // thisEnglishArr
    qint32 id = 0;
    qint32 value = 0;
    qint32 dictEnglish = 0;
    std::array<qint32, kMaxMeanings + 1> map{};  // map[0]: number of meanings
    qint32 abc = 0;
    quint8 firstChinese = 0;
};

struct ValueRow {  // thisValue
    qint32 id = 0;
    bool filled = false;  // element 0 is written without a text
    QByteArray bytes;     // in the code page, as stored
    QString text;         // the same, decoded once
};

struct Tables {
    std::vector<SerialRow> serial{1};
    std::vector<ChineseRow> chinese{1};
    std::vector<StoryRow> story{1};
    std::vector<EnglishRow> english{1};
    std::vector<ValueRow> values{1};
};

inline qint16 vbBool(bool b) { return b ? qint16(-1) : qint16(0); }

}  // namespace doc
