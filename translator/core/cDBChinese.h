#pragma once
// The meaning file held in memory: 74-byte records in ascending id order, id n at position n.
#include "WordFileCache.h"
#include "cWordChinese.h"

#include <QString>

class cDBChinese {
public:
    QString ChineseDBFile() const { return path_; }
    // Takes the new path only if a file exists there.
    void setChineseDBFile(const QString& path);

    void LoadAllWord();
    void DestroyAllWord();
    qint32 Count() const { return count_; }

    // The meaning with id `lpChiWord`; id 0 and an empty text when there is none or no file is
    // there. Reloads first if the record count changed.
    cWordChinese FindChineseWordByIndex(qint32 lpChiWord);
    // The same search over the table as loaded, without looking at the file.
    cWordChinese FindInTable(qint32 lpChiWord) const;
    bool hasFile() const;

private:
    qint32 idAt(qint32 position) const;

    QString path_;
    WordRecords data_;
    qint32 count_ = 0;
};
