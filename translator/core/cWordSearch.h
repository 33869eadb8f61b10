#pragma once
// Turns an English word into its meanings through the trainer's five word files.
#include "WordFileCache.h"
#include "cAWord.h"
#include "cDBChinese.h"
#include "cDBEnglish.h"
#include "cWordIndex.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class cWordSearch {
public:
    MatchMode epEnum = MatchMode::Prefix;

    // Up to two meanings for the first matching word and one for each later match, keyed by
    // the link id (no link twice). `spLessonMapFile` is not used. Checks the files first.
    std::vector<cAWord> FindWordByOnlyAEnglish(const QString& spBeWord, const QString& spLessonMapFile,
                                               const QString& spMainIndexFile, const QString& spChinIndexFile,
                                               const QString& spEngIndexFile, const QString& spChineseFile,
                                               const QString& spEnglishFile);
    // Takes the paths, loads the indexes not yet loaded and reads the word and meaning files
    // when their record count changed. A missing word file finds nothing; a missing meaning
    // file gives empty meanings.
    void CheckFiles(const QString& spMainIndexFile, const QString& spChinIndexFile, const QString& spEngIndexFile,
                    const QString& spChineseFile, const QString& spEnglishFile);
    // The search of FindWordByOnlyAEnglish over the files as last checked, so that the many
    // searches of one translation share one check instead of a few system calls each.
    std::vector<cAWord> FindInCheckedFiles(const QString& spBeWord) const;
    // The word index records of one word id: the one found first, then the following ones,
    // then the preceding ones in descending position.
    std::vector<cWordIndex> FindWordByEnglisIndex(qint32 lpMainIndex) const;
    // The positions that search visits for key `k` in a table of positions 1 to `m` sorted by
    // key, in the order it takes them. The writer of the word index uses it too.
    static std::vector<qint32> indexSearchOrder(const std::function<qint32(qint32)>& keyAt, qint32 m, qint32 k);

    bool ReadMainIndex() const { return main_.loaded; }
    bool ReadEnglishIndex() const { return english_.loaded; }
    bool ReadChineseIndex() const { return chinese_.loaded; }
    qint32 MWordIndexCount() const { return main_.highest(); }
    qint32 EWordIndexCount() const { return english_.highest(); }
    qint32 CWordIndexCount() const { return chinese_.highest(); }

private:
    // Read on first use: the search needs only the word index, and reading the other two costs
    // a one-shot command more than its searches.
    struct IndexTable {
        QString path;
        mutable std::optional<WordRecords> data;
        bool loaded = false;
        const WordRecords& records() const;
        qint32 highest() const;
        cWordIndex at(qint32 position) const;
        qint32 wordId(qint32 position) const;
        void load(const QString& path);
    };
    void LoadIndexFiles(const QString& mainIndex, const QString& chineseIndex, const QString& englishIndex);

    IndexTable main_, english_, chinese_;
    std::unique_ptr<cDBEnglish> oDBE;
    std::unique_ptr<cDBChinese> oDBC;
    bool englishFound_ = false, chineseFound_ = false;  // at the last check
};
