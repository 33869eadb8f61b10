/*
 * Chooses and builds field buffers by size class. Classes 0 to 12 have the widths listed below,
 * and any other class number builds the 2048-byte buffer, which no length selects. Each buffer is
 * tagged with the class number exactly as given and with the library type.
 */
#include "clsFieldManger.h"

#include "common/MessageBox.h"

namespace {
// Value bytes per slot of classes 0..12; anything else is the 2048-byte class.
constexpr int kWidths[] = {6, 12, 18, 24, 30, 40, 50, 60, 70, 80, 100, 120, 140};
constexpr int kClassCount = int(std::size(kWidths));
constexpr int kLargeWidth = 2048;

std::unique_ptr<clsFieldBuffer> makeBuffer(int sizeClass) {
    switch (sizeClass) {
    case 0: return std::make_unique<clsFieldA>();
    case 1: return std::make_unique<clsFieldB>();
    case 2: return std::make_unique<clsFieldC>();
    case 3: return std::make_unique<clsFieldD>();
    case 4: return std::make_unique<clsFieldE>();
    case 5: return std::make_unique<clsFieldF>();
    case 6: return std::make_unique<clsFieldG>();
    case 7: return std::make_unique<clsFieldH>();
    case 8: return std::make_unique<clsFieldI>();
    case 9: return std::make_unique<clsFieldJ>();
    case 10: return std::make_unique<clsFieldK>();
    case 11: return std::make_unique<clsFieldL>();
    case 12: return std::make_unique<clsFieldM>();
    default: return std::make_unique<clsFieldX>();
    }
}
}  // namespace

std::unique_ptr<clsFieldBuffer> clsFieldManger::GetFieldBuff(int vNewBuff, int lDbType) const {
    auto b = makeBuffer(vNewBuff);
    b->myFieldClass = vNewBuff;
    b->thisLibraryType = lDbType;
    return b;
}

int clsFieldManger::GetBuffEnumValue(int vLen) const {
    for (int c = 1; c < kClassCount; ++c)
        if (vLen > kWidths[c - 1] && vLen <= kWidths[c]) return c;
    return 0;
}

bool clsFieldManger::CanSetInBuff(int vLen, int vBuffSize) const {
    // A zero-length value fits no class here.
    if (vBuffSize < 0 || vBuffSize >= kClassCount) return false;
    int low = vBuffSize == 0 ? 1 : kWidths[vBuffSize - 1] + 1;
    return vLen >= low && vLen <= kWidths[vBuffSize];
}

std::unique_ptr<clsFieldBuffer> clsFieldManger::GetFieldBuffByLen(int vLen, int lDbType) const {
    // Longer than the 2048-byte class: no buffer and no message.
    if (vLen > kLargeWidth) return nullptr;
    if (vLen > MaxValueBytes) {
        common::showMessage(QStringLiteral("Data Is Too Long"));
        return nullptr;
    }
    return GetFieldBuff(GetBuffEnumValue(vLen), lDbType);
}
