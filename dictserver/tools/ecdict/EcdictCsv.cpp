/*
 * Parses ECDICT CSV text into entries. nextRecord splits one record with quote handling, and
 * parseEcdict finds each needed column by its header name. It then reads the records one by one
 * into a single reused entry, which it passes to the callback. Line counting includes newlines
 * inside quotes, so each error names the line where the failing record began.
 */
#include "EcdictCsv.h"

#include <QStringList>
#include <array>
#include <string>
#include <vector>

namespace {

// Splits one record starting at `pos`; leaves `pos` after its line end. False for an unclosed quote.
bool nextRecord(QByteArrayView csv, qsizetype& pos, qsizetype& line, std::vector<std::string>& fields) {
    fields.clear();
    std::string field;
    bool quoted = false;
    while (pos < csv.size()) {
        const char c = csv[pos++];
        if (quoted) {
            if (c == '"') {
                // Inside a quoted field a doubled quote is one literal quote, and a single quote
                // ends the quoting.
                if (pos < csv.size() && csv[pos] == '"') {
                    field += '"';
                    ++pos;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') ++line;
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            field.clear();
        } else if (c == '\n') {
            ++line;
            break;
        } else if (c != '\r') {
            field += c;
        }
    }
    // The last field is kept even at the end of the data. A blank line therefore gives one empty
    // field, which parseEcdict skips.
    fields.push_back(std::move(field));
    return !quoted;
}

enum Column { Word, Phonetic, Translation, Tag, Oxford, Bnc, Frq, Exchange, ColumnCount };
constexpr std::array<const char*, ColumnCount> kColumns = {"word", "phonetic", "translation", "tag",
                                                          "oxford", "bnc", "frq", "exchange"};

}  // namespace

bool parseEcdict(QByteArrayView csv, const std::function<void(const EcdictEntry&)>& row, QString& error) {
    qsizetype pos = 0, line = 1;
    std::vector<std::string> fields;
    if (!nextRecord(csv, pos, line, fields)) {
        error = QStringLiteral("line 1: the header row has an unclosed quote");
        return false;
    }
    std::array<std::size_t, ColumnCount> at{};
    for (int c = 0; c < ColumnCount; ++c) {
        std::size_t i = 0;
        while (i < fields.size() && fields[i] != kColumns[static_cast<std::size_t>(c)]) ++i;
        if (i == fields.size()) {
            error = QStringLiteral("line 1: no column \"%1\" in the header").arg(QLatin1String(kColumns[c]));
            return false;
        }
        at[static_cast<std::size_t>(c)] = i;
    }
    // A record shorter than the header reads its missing columns as empty.
    auto field = [&](Column c) -> const std::string& {
        static const std::string none;
        const std::size_t i = at[c];
        return i < fields.size() ? fields[i] : none;
    };
    auto number = [](const std::string& s) { return s.empty() ? 0 : std::atoi(s.c_str()); };
    EcdictEntry e;
    while (pos < csv.size()) {
        e.line = line;
        if (!nextRecord(csv, pos, line, fields)) {
            error = QStringLiteral("line %1: a quoted field never closes").arg(e.line);
            return false;
        }
        if (fields.size() == 1 && fields[0].empty()) continue;  // blank line
        // Every field of e is overwritten for each record, so nothing carries over from the
        // previous row.
        e.word = QString::fromStdString(field(Word));
        e.phonetic = QString::fromStdString(field(Phonetic));
        e.translation = QString::fromStdString(field(Translation));
        e.tag = QString::fromStdString(field(Tag));
        // Only the exact text "1" marks an Oxford word.
        e.oxford = field(Oxford) == "1";
        e.bnc = number(field(Bnc));
        e.frq = number(field(Frq));
        e.exchange = QString::fromStdString(field(Exchange));
        row(e);
    }
    return true;
}
