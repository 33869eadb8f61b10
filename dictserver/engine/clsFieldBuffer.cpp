#include "clsFieldBuffer.h"

#include "LeBytes.h"
#include "LibraryImage.h"
#include "common/Gb18030.h"
#include "common/MessageBox.h"
#include "dictserver/engine/ServerEnums.h"

#include <algorithm>
#include <cstring>

// Slot record: GUID, C value bytes, slot number, in-use flag, mark, FixID.
namespace {
constexpr int oGuid = 0;
constexpr int oValue = 4;
}  // namespace

clsFieldBuffer::clsFieldBuffer(int staticSize) : staticSize_(staticSize) {}

int32_t clsFieldBuffer::firstGuid() const { return data_ ? first_ : 0; }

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
    ready_ = iStartIndex > 0;
}

int clsFieldBuffer::slotOf(int32_t guid) const {
    if (!ready_) return 0;
    int64_t slot = int64_t(guid) - firstGuid() + 1;
    return (slot >= 1 && slot <= Slots) ? int(slot) : 0;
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
        for (int s = std::min(iIndex, Slots + 1); s <= Slots && !slot; ++s)
            if (isFree(s)) slot = s;
        for (int s = std::min(iIndex - 1, Slots); s >= 1 && !slot; --s)
            if (isFree(s)) slot = s;
    }
    if (!slot) return 0;
    uint8_t* r = record(slot);
    std::memcpy(r + oValue, value.constData(), std::min<std::size_t>(value.size(), C));
    r[oValue + C + 1] = 1;
    le::put32(r + oValue + C + 3, lFixID);
    // Space, full stop and hyphen never occur inside a multi-byte character, so bytes tell.
    if (thisLibraryType == enumEnglish &&
        std::any_of(value.begin(), value.end(), [](char c) { return c == ' ' || c == '.' || c == '-'; }))
        r[oValue + C + 2] = PhraseMark;
    return le::get32(r + oGuid);
}

std::string_view clsFieldBuffer::slotBytes(int32_t iIndex) const {
    int s = slotOf(iIndex);
    if (!s) return {};
    return {reinterpret_cast<const char*>(record(s) + oValue), std::size_t(width())};
}

QString clsFieldBuffer::Value(int32_t iIndex) const { return common::fromCodePage(slotBytes(iIndex)); }

int32_t clsFieldBuffer::FixGuid(int32_t iIndex) const {
    int s = slotOf(iIndex);
    if (!s) return 0;
    return std::max(0, le::get32(record(s) + oValue + width() + 3));
}

bool clsFieldBuffer::ItIsWord(int32_t iIndex) const {
    int s = slotOf(iIndex);
    if (!s) return false;
    if (thisLibraryType != enumEnglish) return true;
    return record(s)[oValue + width() + 2] != PhraseMark;
}

bool clsFieldBuffer::LoadData(const LibraryImage& image, int64_t lFileStart) {
    uint8_t* p = image.at(lFileStart, blockSize());
    if (!p) return false;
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
