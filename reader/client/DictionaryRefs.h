#pragma once
// The program-wide references to the dictionary that the reader and the browser hold once
// connected: the server, its two libraries, and the word-class and transcription tables.
#include "dictserver/engine/clsCXA.h"
#include "dictserver/engine/clsCXB.h"
#include "dictserver/engine/clsPron.h"
#include "dictserver/interface/ServerObject.h"

#include <memory>

struct DictionaryRefs {
    std::unique_ptr<ServerObject> DictServer;
    std::shared_ptr<LibraryObject> ChineseLib;
    std::shared_ptr<LibraryObject> EnglishLib;
    std::unique_ptr<clsCXA> WordClassA;
    std::unique_ptr<clsCXB> WordClassB;
    std::unique_ptr<clsPron> PronTable;
};
