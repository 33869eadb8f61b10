#pragma once
// Reading the ECDICT CSV (RFC 4180, UTF-8, a header row naming the columns).
#include <QByteArrayView>
#include <QString>
#include <functional>

struct EcdictEntry {
    QString word;
    QString phonetic;
    QString translation;  // lines separated by the two characters backslash, n
    QString tag;          // space-separated exam tags: zk gk cet4 ...
    bool oxford = false;
    int bnc = 0;  // corpus ranks; 0 = not ranked
    int frq = 0;
    QString exchange;  // "0:go/1:p": inflections, or the base form (0) of an inflected form
    qsizetype line = 0;  // 1-based line of the record, for messages
};

// Calls `row` for every record after the header. False, with `error` naming the line, when the
// header lacks a needed column or a quoted field never closes.
bool parseEcdict(QByteArrayView csv, const std::function<void(const EcdictEntry&)>& row, QString& error);
