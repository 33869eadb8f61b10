#pragma once
#include "dictserver/engine/ServerEnums.h"

#include <QString>
#include <cstdint>
#include <string_view>

// A value as the block list hands it out for searching: word or phrase, and its text.
struct orvoWord {
    enOrvoUseEnum enorvoType = enorvoUse;
    QString sValue;
    int32_t lValue = 0;
};

// The same for the index walks, without decoding: the stored bytes (zeros removed, spaces
// trimmed, letter case as stored) and whether the value is a word.
struct SlotKey {
    bool isWord = false;
    std::string_view bytes;
};
