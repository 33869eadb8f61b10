#pragma once
// The program-wide references to the dictionary that the reader and the browser hold once
// connected: the server, its two libraries, and the word-class and transcription tables.
#include "dictserver/engine/clsCXA.h"
#include "dictserver/engine/clsCXB.h"
#include "dictserver/engine/clsPron.h"
#include "dictserver/interface/ServerObject.h"

#include <QHash>
#include <QString>
#include <memory>

struct DictionaryRefs {
    std::unique_ptr<ServerObject> DictServer;
    std::shared_ptr<LibraryObject> ChineseLib;
    std::shared_ptr<LibraryObject> EnglishLib;
    std::unique_ptr<clsCXA> WordClassA;
    std::unique_ptr<clsCXB> WordClassB;
    std::unique_ptr<clsPron> PronTable;

    // The texts of the three code tables by id, read once: filtering a table for every word
    // would scan all its rows each time (the transcriptions are a quarter of a million).
    struct CodeTexts {
        QHash<qint32, QString> classAbbreviation;  // WordClassA: Aid -> Eng
        QHash<qint32, QString> classB;             // WordClassB: Bid -> Text
        QHash<qint32, QString> transcription;      // PronTable: id -> abc
    };
    const CodeTexts& codeTexts() {
        if (!codes_) {
            codes_ = std::make_unique<CodeTexts>();
            readAll(WordClassA.get(), codes_->classAbbreviation, [](const clsCXA& t) { return std::pair(t.Aid(), t.Eng()); });
            readAll(WordClassB.get(), codes_->classB, [](const clsCXB& t) { return std::pair(t.Bid(), t.Text()); });
            readAll(PronTable.get(), codes_->transcription, [](const clsPron& t) { return std::pair(t.id(), t.abc()); });
        }
        return *codes_;
    }

private:
    template <class Table, class Row>
    static void readAll(Table* table, QHash<qint32, QString>& into, Row row) {
        if (!table) return;
        table->setFilter(QString());
        for (bool more = table->moveFirst(); more; more = table->moveNext()) {
            auto [id, text] = row(*table);
            into.insert(id, text);
        }
        table->moveFirst();
    }
    std::unique_ptr<CodeTexts> codes_;
};
