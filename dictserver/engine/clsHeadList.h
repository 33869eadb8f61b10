#pragma once
// The block list of a word library: the header, the field buffers in creation order and the
// two indexes, as read from and written to a library file. Values are addressed by GUID.
#include "LibraryImage.h"
#include "clsFieldBuffer.h"
#include "clsFieldManger.h"
#include "clsFixIDTreeIndex.h"
#include "clsHeardStruct.h"
#include "clsTreeIndex.h"
#include "clsVersion.h"
#include "orvoWord.h"

#include <array>
#include <memory>
#include <vector>

class clsHeadListEvents {
public:
    virtual ~clsHeadListEvents() = default;
    virtual void LoadTreeIndex(clsTreeIndex& objTreeindex) = 0;
    virtual void LoadFixIDTreeIndex(clsFixIDTreeIndex& objTreeindex) = 0;
};

class clsHeadList {
public:
    static constexpr int64_t FirstBlockPos = clsVersion::Size + 2;  // 1-based
    static constexpr int ValuesPerBuffer = clsFieldBuffer::Slots;

    explicit clsHeadList(clsHeadListEvents* events = nullptr);
    void setEvents(clsHeadListEvents* events) { events_ = events; }

    void Clear(const clsVersion& oVersion);
    // Reads the block chain of `image`, whose header is already in getVersion(). True when
    // the chain ended with its end marker; otherwise a message says why it stopped.
    bool LoadData(const LibraryImage& image);
    void Save(QByteArray& out);

    int32_t AddNew(const QString& sValue, int32_t lFixID);
    QString Value(int32_t iGuid) const;
    QString CompValue(int32_t iGuid) const;
    orvoWord OnlyWordValue(int32_t iGuid) const;
    int32_t fixid(int32_t iGuid) const { return slotsOf(iGuid).FixGuid(iGuid); }
    // The value of a GUID as the indexes compare it (see SlotKey); `scratch` may hold the bytes.
    SlotKey slotKey(int32_t iGuid, std::string& scratch) const;

    clsVersion& getVersion() { return header_; }
    const clsVersion& getVersion() const { return header_; }
    int32_t FieldBuffCount() const { return header_.lFieldCount(); }
    void setFieldBuffCount(int32_t v) { header_.setlFieldCount(v); }

    // For tools that inspect a library.
    int fieldCellCount() const { return int(fields_.size()); }
    const clsHeardStruct& fieldHead(int k) const { return fields_[k - 1].head; }
    const clsFieldBuffer& fieldBuffer(int k) const { return *fields_[k - 1].buffer; }
    clsTreeIndex& stringIndex() { return *stringIndex_.tree; }
    clsFixIDTreeIndex& fixIndex() { return *fixIndex_.tree; }
    const clsHeardStruct& stringIndexHead() const { return stringIndex_.head; }
    const clsHeardStruct& fixIndexHead() const { return fixIndex_.head; }
    // Whether the last LoadData read both index blocks (an end marker may come first).
    bool indexesRead() const { return stringIndex_.read && fixIndex_.read; }
    // The file last loaded; empty for a library built in memory.
    const LibraryImage& image() const { return image_; }

private:
    struct FieldCell {
        clsHeardStruct head;
        std::unique_ptr<clsFieldBuffer> buffer;
    };
    template <class Tree>
    struct IndexCell {
        clsHeardStruct head;
        std::unique_ptr<Tree> tree;
        bool read = false;
    };

    // The slots that hold a GUID: read from a list kept beside the cells, one memory visit
    // fewer than through the buffer object. Empty slots for a GUID of no buffer.
    FieldSlots slotsOf(int32_t iGuid) const {
        const int64_t i = cellIndex(iGuid);
        return i >= 0 ? slots_[std::size_t(i)] : FieldSlots{};
    }
    const clsFieldBuffer* bufferOf(int32_t iGuid) const {
        const int64_t i = cellIndex(iGuid);
        return i >= 0 ? fields_[std::size_t(i)].buffer.get() : nullptr;
    }
    // Where the cell of a GUID lies in fields_ (and slots_); -1 for a GUID of no cell.
    int64_t cellIndex(int32_t iGuid) const {
        if (iGuid <= 0) return -1;
        const int64_t k = (int64_t(iGuid) + ValuesPerBuffer - 1) / ValuesPerBuffer;
        return k <= fieldCellCount() ? k - 1 : -1;
    }
    void appendFieldCell(FieldCell cell);
    int32_t addToNewBuffer(const QByteArray& bytes, int32_t lFixID);
    template <class Tree>
    bool loadIndex(IndexCell<Tree>& cell, const LibraryImage& image, int64_t& pos);

    clsHeadListEvents* events_;
    clsVersion header_;
    std::vector<FieldCell> fields_;  // cell k is fields_[k - 1]
    std::vector<FieldSlots> slots_;  // fields_[i].buffer->fieldSlots(), taken as the cell is added
    IndexCell<clsTreeIndex> stringIndex_;
    IndexCell<clsFixIDTreeIndex> fixIndex_;
    clsFieldManger manager_;
    // Per size class, the cells whose heads are not full, oldest first: the newest that
    // takes a value is found without a walk over every buffer.
    std::array<std::vector<int>, 13> open_;
    LibraryImage image_;  // what loaded blocks point into
};
