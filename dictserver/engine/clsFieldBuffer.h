#pragma once
// A field buffer: 50 slots of one fixed width holding values in the code page, with their
// FixIDs and phrase marks. The size classes differ only in width, so one class serves them
// all and clsFieldA ... clsFieldX name its widths.
#include "LeBytes.h"
#include "dictserver/engine/ServerEnums.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

class LibraryImage;

// Where a buffer's slots lie and how to read them: a small value, so that a list of buffers can
// keep one per buffer side by side and read a slot without first visiting the buffer object.
// A buffer's block and geometry never move once it is set up; the slots' contents may change.
struct FieldSlots {
    static constexpr int Slots = 50;
    static constexpr uint8_t PhraseMark = 200;
    static constexpr int oGuid = 0;
    static constexpr int oValue = 4;

    const uint8_t* data = nullptr;  // nullptr before set-up
    int32_t first = 0;              // record 0's GUID
    int width = 0;                  // C: value bytes per slot
    bool english = false;           // phrase marks count

    // Slot record: GUID, C value bytes, slot number, in-use flag, mark, FixID.
    static constexpr int recordSize(int width) { return width + 11; }
    const uint8_t* record(int slot) const { return data + slot * recordSize(width); }
    int slotOf(int32_t guid) const {  // 1..50, or 0 outside the buffer
        if (!data) return 0;
        const int64_t slot = int64_t(guid) - first + 1;
        return (slot >= 1 && slot <= Slots) ? int(slot) : 0;
    }
    int32_t FixGuid(int32_t iIndex) const {
        const int s = slotOf(iIndex);
        return s ? std::max(0, le::get32(record(s) + oValue + width + 3)) : 0;
    }
    bool ItIsWord(int32_t iIndex) const {
        const int s = slotOf(iIndex);
        return s && (!english || record(s)[oValue + width + 2] != PhraseMark);
    }
    // The slot's value bytes (all C of them), or an empty view outside the buffer.
    std::string_view slotBytes(int32_t iIndex) const {
        const int s = slotOf(iIndex);
        return s ? std::string_view(reinterpret_cast<const char*>(record(s) + oValue), std::size_t(width))
                 : std::string_view();
    }
};

class clsFieldBuffer {
public:
    static constexpr int Slots = FieldSlots::Slots;
    static constexpr uint8_t PhraseMark = FieldSlots::PhraseMark;

    explicit clsFieldBuffer(int staticSize);
    virtual ~clsFieldBuffer() = default;
    clsFieldBuffer(const clsFieldBuffer&) = delete;
    clsFieldBuffer& operator=(const clsFieldBuffer&) = delete;

    int StaticSize() const { return staticSize_; }
    int width() const { return 2 * staticSize_; }                // C: value bytes per slot
    int blockSize() const { return (Slots + 1) * FieldSlots::recordSize(width()); }
    int Size() const { return ready_ ? blockSize() : 0; }

    void NewBuff(int32_t iStartIndex);
    int32_t AddNewValue(const QByteArray& value, int32_t lFixID, int iIndex);
    QString Value(int32_t iIndex) const;
    // Inline: every search reads them for each value it meets.
    FieldSlots fieldSlots() const {
        return ready_ ? FieldSlots{data_, first_, width(), thisLibraryType == enumEnglish} : FieldSlots{};
    }
    int32_t FixGuid(int32_t iIndex) const { return fieldSlots().FixGuid(iIndex); }
    bool ItIsWord(int32_t iIndex) const { return fieldSlots().ItIsWord(iIndex); }
    std::string_view slotBytes(int32_t iIndex) const { return fieldSlots().slotBytes(iIndex); }

    // Slot record 0..50 as stored, for tools that check a library; nullptr before set-up.
    const uint8_t* slotRecord(int slot) const { return data_ ? record(slot) : nullptr; }

    // Uses the block where it lies in the image; false when it is not all in the file.
    bool LoadData(const LibraryImage& image, int64_t lFileStart);
    bool SaveData(QByteArray& out) const;

    int myFieldClass = 0;
    int thisLibraryType = 0;
    int32_t firstGuid() const { return data_ ? first_ : 0; }

private:
    static constexpr int oGuid = FieldSlots::oGuid;
    static constexpr int oValue = FieldSlots::oValue;

    uint8_t* record(int slot) const { return data_ + slot * FieldSlots::recordSize(width()); }
    int slotOf(int32_t guid) const { return fieldSlots().slotOf(guid); }

    const int staticSize_;
    uint8_t* data_ = nullptr;        // the block: in `own_`, or in the image it was loaded from
    std::vector<uint8_t> own_;
    int32_t first_ = 0;  // record 0's GUID, kept here so that finding a slot reads only the slot
    bool ready_ = false;
};

template <int StaticSizeT>
class clsFieldOf final : public clsFieldBuffer {
public:
    clsFieldOf() : clsFieldBuffer(StaticSizeT) {}
};

using clsFieldA = clsFieldOf<3>;
using clsFieldB = clsFieldOf<6>;
using clsFieldC = clsFieldOf<9>;
using clsFieldD = clsFieldOf<12>;
using clsFieldE = clsFieldOf<15>;
using clsFieldF = clsFieldOf<20>;
using clsFieldG = clsFieldOf<25>;
using clsFieldH = clsFieldOf<30>;
using clsFieldI = clsFieldOf<35>;
using clsFieldJ = clsFieldOf<40>;
using clsFieldK = clsFieldOf<50>;
using clsFieldL = clsFieldOf<60>;
using clsFieldM = clsFieldOf<70>;
using clsFieldX = clsFieldOf<1024>;
