#pragma once
// A document with a status pool that records every text, and (on request) a small dictionary
// made by the dictionary builder and served in this process.
#include "dictserver/tools/dictbuild/tests/SmallDictionary.h"
#include "common/Gb18030.h"
#include "common/MessageBox.h"
#include "dictserver/interface/InProcessServer.h"
#include "reader/client/clsSearchWord.h"
#include "reader/core/clsDocument.h"
#include "shared/clsStatePool.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

inline const char* kReaderRows =
    "word,phonetic,definition,translation,pos,collins,oxford,tag,bnc,frq,exchange,detail,audio\n"
    "stop,stɒp,,\"v. 停止, 阻止\\nn. 车站\",,,,,100,100,,,\n"
    "the,ðə,,\"art. 这, 那\",,,,,1,1,,,\n"
    "cat,kæt,,\"n. 猫\",,,,,500,600,,,\n"
    "hello,hə'ləu,,\"int. 你好\",,,,,300,300,,,\n";

// Every text the pool shows, in order.
class RecordingLabel : public StateDisplay {
public:
    Kind kind() const override { return Kind::Label; }
    void setCaption(const QString& text) override { texts << text; }
    QStringList texts;
};

class ReaderFixture : public ::testing::Test {
protected:
    ReaderFixture() {
        pool_.PushState(&label_, 1);
        doc_.setStatePool(&pool_);
    }

    // Builds the small dictionary (its meanings in the order of use where a lexicon package is
    // given) and ties the document to it.
    void connectDictionary(const char* rows = kReaderRows, const QString& brillDir = {}) {
        ASSERT_EQ(buildWordFromRows(rows, dir_.filePath(QStringLiteral("Word")), brillDir), QString());
        clsSearchWord::Hooks h;
        h.createServer = [this](QString&) -> std::unique_ptr<ServerObject> { return InProcessServer::start(dir_.path()); };
        h.terminate = [](int) {};
        search_ = std::make_unique<clsSearchWord>(h);
        search_->Start();
        ASSERT_TRUE(search_->dictionary().EnglishLib);
        doc_.setDictionary(search_.get());
    }

    void tokenize(const QString& text) {
        QString t = text;
        doc_.ProcessFiletoWord(t);
    }

    qint32 dictId(const char* word) { return search_->dictionary().EnglishLib->FindForFullMatch(QString::fromUtf8(word), false); }

    QTemporaryDir dir_;
    common::RecordingPresenter messages_;
    RecordingLabel label_;
    clsStatePool pool_;
    std::unique_ptr<clsSearchWord> search_;
    clsDocument doc_;
};
