#pragma once
// For tests of the windows: a started dictionary client on the engine in this process, over
// the word files under `folder`/Word.
#include "dictserver/interface/InProcessServer.h"
#include "reader/client/clsSearchWord.h"

#include <gtest/gtest.h>
#include <memory>

inline std::unique_ptr<clsSearchWord> startInProcessDictionary(const QString& folder) {
    clsSearchWord::Hooks hooks;
    hooks.createServer = [folder](QString&) -> std::unique_ptr<ServerObject> { return InProcessServer::start(folder); };
    hooks.terminate = [](int) { FAIL() << "the dictionary did not start"; };
    auto dictionary = std::make_unique<clsSearchWord>(std::move(hooks));
    dictionary->Start();
    return dictionary;
}
