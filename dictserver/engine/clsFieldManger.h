#pragma once
// Picks the field buffer class for a value's byte length, or for a size class read from a file.
#include "clsFieldBuffer.h"

#include <memory>

class clsFieldManger {
public:
    static constexpr int MaxValueBytes = 140;  // the widest class that takes new values
    static constexpr int LargestClass = 13;    // read from files only

    std::unique_ptr<clsFieldBuffer> GetFieldBuff(int vNewBuff, int lDbType) const;
    std::unique_ptr<clsFieldBuffer> GetFieldBuffByLen(int vLen, int lDbType) const;
    bool CanSetInBuff(int vLen, int vBuffSize) const;
    int GetBuffEnumValue(int vLen) const;

};
