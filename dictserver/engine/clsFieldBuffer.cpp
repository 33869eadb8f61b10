/*
 * Keeps one field buffer's block of 51 records and fills its free slots. NewBuff allocates a
 * zeroed block, while LoadData points the buffer straight into a loaded image. Record 0 carries
 * the first GUID and record i holds GUID first + i - 1, so record 1 shares record 0's GUID and a
 * GUID finds its slot by subtraction alone.
 */
#include "clsFieldBuffer.h"

#include "LeBytes.h"
#include "LibraryImage.h"
#include "common/Gb18030.h"
#include "common/MessageBox.h"
#include "dictserver/engine/ServerEnums.h"

#include <algorithm>
#include <cstring>

clsFieldBuffer::clsFieldBuffer(int staticSize) : staticSize_(staticSize) {}

void clsFieldBuffer::NewBuff(int32_t iStartIndex) {
    if (data_) return;
    own_.assign(std::size_t(blockSize()), 0);
    data_ = own_.data();
    le::put32(record(0) + oGuid, iStartIndex);
    first_ = iStartIndex;
    for (int i = 1; i <= Slots; ++i) {
        uint8_t* r = record(i);
        le::put32(r + oGuid, iStartIndex + i - 1);
        r[oValue + width()] = uint8_t(i);
    }
    // A start GUID of zero or below leaves the buffer unready, so AddNewValue and SaveData refuse
    // it.
    ready_ = iStartIndex > 0;
}

int32_t clsFieldBuffer::AddNewValue(const QByteArray& value, int32_t lFixID, int iIndex) {
    if (!ready_) return 0;
    const int C = width();
    auto isFree = [&](int s) { return record(s)[oValue + C + 1] == 0; };
    int slot = 0;
    if (iIndex <= 0) {
        for (int s = 1; s <= Slots && !slot; ++s)
            if (isFree(s)) slot = s;
    } else {
        // With a hint, free slots from the hint upward are tried first, then those below it; a
        // hint of 51 skips the upward loop and starts at 50.
        for (int s = std::min(iIndex, Slots + 1); s <= Slots && !slot; ++s)
            if (isFree(s)) slot = s;
        for (int s = std::min(iIndex - 1, Slots); s >= 1 && !slot; --s)
            if (isFree(s)) slot = s;
    }
    if (!slot) return 0;
    uint8_t* r = record(slot);
    // Longer values are cut to C bytes; shorter ones leave the rest of the field unwritten.
    std::memcpy(r + oValue, value.constData(), std::min<std::size_t>(value.size(), C));
    r[oValue + C + 1] = 1;
    le::put32(r + oValue + C + 3, lFixID);
    // Space, full stop and hyphen never occur inside a multi-byte character, so bytes tell.
    if (thisLibraryType == enumEnglish &&
        std::any_of(value.begin(), value.end(), [](char c) { return c == ' ' || c == '.' || c == '-'; }))
        r[oValue + C + 2] = PhraseMark;
    return le::get32(r + oGuid);
}

QString clsFieldBuffer::Value(int32_t iIndex) const { return common::fromCodePage(slotBytes(iIndex)); }

bool clsFieldBuffer::LoadData(const LibraryImage& image, int64_t lFileStart) {
    uint8_t* p = image.at(lFileStart, blockSize());
    if (!p) return false;
    // The allocated block is dropped only after the image check, so a failed load keeps the old
    // block.
    own_.clear();
    data_ = p;
    first_ = le::get32(p + oGuid);
    ready_ = true;
    return true;
}

bool clsFieldBuffer::SaveData(QByteArray& out) const {
    if (!ready_) {
        common::showMessage(QStringLiteral("Have Define Data Size!"), common::MsgIcon::Information,
                            common::MsgButtons::Ok, QStringLiteral("Vuze2004"));
        return false;
    }
    out.append(reinterpret_cast<const char*>(data_), blockSize());
    return true;
}
