/*
 * Holds one block head as its raw 26 little-endian bytes and reads and writes fields at fixed
 * offsets, so a loaded head saves back byte for byte. NewBuff zeroes the record and fills it by
 * block type. The used-slot byte at offset 13 drives the fullness checks, and every edit sets the
 * dirty flag, which only LoadData clears.
 */
#include "clsHeardStruct.h"

#include "LeBytes.h"
#include "LibraryImage.h"

#include <cstring>

namespace {
enum Offset { oListPos = 0, oType = 4, oValue = 6, oReserved = 10, oUsed = 13, oSelIndex = 14, oStartGuid = 22 };
}

void clsHeardStruct::NewBuff(int iType, int32_t SelIndex, int32_t index, int32_t Value, int32_t iGuid) {
    bytes_.fill(0);
    dirty_ = true;
    switch (iType) {
    case enFieldValueBuff:
        le::put32(&bytes_[oStartGuid], iGuid);
        // Field heads store the first GUID, then take the same fields as index heads.
        [[fallthrough]];
    case enTreeIndexBuff:
    case enBuffIndexList:
    case enFixTreeIndexBuff:
        le::put32(&bytes_[oListPos], index);
        le::put16(&bytes_[oType], int16_t(iType));
        le::put32(&bytes_[oValue], Value);
        le::put32(&bytes_[oSelIndex], SelIndex);
        break;
    case enEndBuff:
        SetItType(enEndBuff);
        break;
    default:
        break;  // an empty head of type 0
    }
}

void clsHeardStruct::SetItType(int iType) {
    le::put16(&bytes_[oType], int16_t(iType));
    // Fills bytes 10 to 13, so the end marker's used-slot byte reads 255.
    if (iType == enEndBuff) std::memset(&bytes_[oReserved], 255, 4);
    dirty_ = true;
}

bool clsHeardStruct::LoadData(const LibraryImage& image, int64_t pos) {
    const uint8_t* p = image.at(pos, Size);
    if (!p) return false;
    std::memcpy(bytes_.data(), p, Size);
    dirty_ = false;
    return true;
}

void clsHeardStruct::SaveData(QByteArray& out) const {
    out.append(reinterpret_cast<const char*>(bytes_.data()), Size);
}

int clsHeardStruct::rawType() const { return le::get16(&bytes_[oType]); }

int clsHeardStruct::thisType() const {
    int t = rawType();
    return (t >= enEndBuff && t <= enFixTreeIndexBuff) ? t : enUnDefine;
}

int32_t clsHeardStruct::Value() const { return le::get32(&bytes_[oValue]); }

void clsHeardStruct::setValue(int32_t v) {
    // A field head's value is its size class, which setValue leaves alone.
    if (rawType() != enTreeIndexBuff && rawType() != enFixTreeIndexBuff) return;
    le::put32(&bytes_[oValue], v);
    dirty_ = true;
}

int32_t clsHeardStruct::SelIndex() const { return le::get32(&bytes_[oSelIndex]); }
int32_t clsHeardStruct::StartGUID() const { return le::get32(&bytes_[oStartGuid]); }
int clsHeardStruct::usedSlots() const { return bytes_[oUsed]; }

void clsHeardStruct::setFull() {
    bytes_[oUsed] = FullSlots;
    dirty_ = true;
}

void clsHeardStruct::AddNullID() {
    // The count stops at 51: 50 becomes 51 and 51 stays, so the byte never wraps.
    if (bytes_[oUsed] <= FullSlots) ++bytes_[oUsed];
    dirty_ = true;
}
