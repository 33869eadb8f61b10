#pragma once
// A dictionary built by the dictionary builder from a few rows, served in this process.
#include "dictserver/tools/dictbuild/tests/SmallDictionary.h"
#include "dictserver/interface/InProcessServer.h"
#include "reader/client/clsSearchWord.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

inline const char* kClientRows =
    "word,phonetic,definition,translation,pos,collins,oxford,tag,bnc,frq,exchange,detail,audio\n"
    "quay,ki:,,\"n. 码头, 驳岸\\n[经] 贴岸码头\",,,,,100,100,,,\n"
    "wharf,wɔ:f,,\"n. 码头, 停泊处\",,,,,200,200,,,\n"
    "hello,hə'ləu,,\"你好, 喂\",,,,,300,300,,,\n";

class ClientFixture : public ::testing::Test {
protected:
    // Builds Word/ from `rows` (header line included) into the fixture's folder.
    void buildWord(const char* rows) {
        ASSERT_EQ(buildWordFromRows(rows, dir_.filePath(QStringLiteral("Word"))), QString());
    }

    clsSearchWord::Hooks hooks() {
        clsSearchWord::Hooks h;
        h.createServer = [this](QString&) -> std::unique_ptr<ServerObject> { return InProcessServer::start(dir_.path()); };
        h.status = [this](const QString& s) { statuses << s; };
        h.terminate = [this](int code) { terminated = code; };
        return h;
    }

    QTemporaryDir dir_;
    QStringList statuses;
    int terminated = -1;
};
