#pragma once
// The 26-byte head record in front of every block of a word library file.
#include "dictserver/engine/ServerEnums.h"

#include <QByteArray>
#include <array>
#include <cstdint>

class LibraryImage;

class clsHeardStruct {
public:
    static constexpr int Size = 26;
    static constexpr int FullSlots = 50;

    // A head for a new block. Field buffers (type 1) take all five numbers; index heads
    // (2, 3, 4) all but the first GUID; 0 and -1 give an empty head; anything else type 0.
    void NewBuff(int iType, int32_t SelIndex, int32_t index, int32_t Value, int32_t iGuid = 0);
    void SetItType(int iType);  // -1 makes an end marker

    bool LoadData(const LibraryImage& image, int64_t pos);
    void SaveData(QByteArray& out) const;

    int rawType() const;   // the stored block type, whatever it is
    int thisType() const;  // unknown types read as 0
    int32_t Value() const;
    void setValue(int32_t v);  // only index heads take a new value
    int32_t SelIndex() const;
    int32_t StartGUID() const;
    int usedSlots() const;

    bool IsFull() const { return usedSlots() >= FullSlots; }
    void setFull();
    int GetNullID() const { return usedSlots() + 1; }
    void AddNullID();
    bool isDerty() const { return dirty_; }

private:
    std::array<uint8_t, Size> bytes_{};
    bool dirty_ = false;
};
