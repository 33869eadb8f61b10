/*
 * Reads, writes and grows the block chain of a word library. LoadData walks the heads after the
 * header: field heads become buffers that point into the loaded image, and index heads become
 * trees handed to the events. Save writes the same chain back. AddNew fills the newest open buffer
 * of the value's size class or starts a new one. GUIDs map to cells by arithmetic, 50 per cell in
 * creation order.
 */
#include "clsHeadList.h"

#include "common/BusyTick.h"
#include "common/Gb18030.h"
#include "common/MessageBox.h"
#include "common/TextRules.h"

#include <algorithm>
#include <cstring>

namespace {
const char kGap = 0;  // the unused byte between records
}

clsHeadList::clsHeadList(clsHeadListEvents* events) : events_(events) { Clear(clsVersion()); }

void clsHeadList::Clear(const clsVersion& oVersion) {
    common::busyTick(1);
    header_ = oVersion;
    header_.setlBuffCount(2);
    header_.setlFieldCount(0);
    header_.setIndexCount(0);
    fields_.clear();
    slots_.clear();
    for (auto& list : open_) list.clear();
    // The string index head takes list position 1 and the FixID index head position 2, so field
    // heads start at 3.
    stringIndex_.head.NewBuff(enTreeIndexBuff, 1, 1, 0);
    // Replacing the trees destroys the old ones, so the events below hand the owner the fresh,
    // empty ones.
    stringIndex_.tree = std::make_unique<clsTreeIndex>();
    stringIndex_.read = false;
    fixIndex_.head.NewBuff(enFixTreeIndexBuff, 1, 2, 0);
    fixIndex_.tree = std::make_unique<clsFixIDTreeIndex>();
    fixIndex_.read = false;
    image_ = LibraryImage();
    if (events_) {
        events_->LoadTreeIndex(*stringIndex_.tree);
        events_->LoadFixIDTreeIndex(*fixIndex_.tree);
    }
}

template <class Tree>
bool clsHeadList::loadIndex(IndexCell<Tree>& cell, const LibraryImage& image, int64_t& pos) {
    // The head's value is the node count; the block spans count + 1 nodes plus one gap byte.
    const int32_t count = cell.head.Value();
    if (cell.tree->LoadData(image, count, pos) != 1) {
        common::showMessage(QStringLiteral("The index block runs past the end of the file."));
        return false;
    }
    // A negative count reads no node; moving back by it would read the same blocks forever.
    pos += int64_t(std::max(count + 1, 0)) * BalancedTree::NodeSize + 1;
    if (cell.tree->Count() != count) common::showMessage(QStringLiteral("TreeIndex Count Error."));
    cell.read = true;
    return true;
}

bool clsHeadList::LoadData(const LibraryImage& image) {
    // Cells read here are appended to those already held; nothing here empties fields_ or the open
    // lists.
    image_ = image;
    // FirstBlockPos skips the header and its gap byte; every head and every data block is followed
    // by one gap byte.
    int64_t pos = FirstBlockPos;
    // Every turn moves pos forward by at least one head, so the walk ends with the file.
    for (;;) {
        clsHeardStruct head;
        const int type = head.LoadData(image, pos) ? head.rawType() : enUnDefine;
        pos += clsHeardStruct::Size + 1;
        switch (type) {
        case enUnDefine:
            common::showMessage(QStringLiteral("文件读数据，发现未定义类型的数据块"));
            return false;
        case enEndBuff:
            return true;
        case enFieldValueBuff: {
            // The head's value is the stored size class.
            auto buffer = manager_.GetFieldBuff(head.Value(), header_.UseState());
            if (!buffer->LoadData(image, pos)) {
                common::showMessage(QStringLiteral("Field Buff Data Load Faile!"));
                return false;
            }
            pos += buffer->blockSize() + 1;
            appendFieldCell(FieldCell{head, std::move(buffer)});
            break;
        }
        case enTreeIndexBuff:
            stringIndex_.head = head;
            if (!loadIndex(stringIndex_, image, pos)) return false;
            if (events_) events_->LoadTreeIndex(*stringIndex_.tree);
            break;
        case enFixTreeIndexBuff:
            fixIndex_.head = head;
            if (!loadIndex(fixIndex_, image, pos)) return false;
            if (events_) events_->LoadFixIDTreeIndex(*fixIndex_.tree);
            break;
        default:
            break;  // a head without data: the next head follows at pos
        }
    }
}

void clsHeadList::appendFieldCell(FieldCell cell) {
    const int sizeClass = cell.buffer->myFieldClass;
    const bool open = !cell.head.IsFull();
    // The slot view is copied now, so the buffer must already have its block; addToNewBuffer calls
    // NewBuff before appending.
    slots_.push_back(cell.buffer->fieldSlots());
    fields_.push_back(std::move(cell));
    // The open list stores the cell's 1-based number, read just after the push; classes outside
    // 0..12 are never open.
    if (open && sizeClass >= 0 && sizeClass < int(open_.size())) open_[sizeClass].push_back(fieldCellCount());
}

void clsHeadList::Save(QByteArray& out) {
    common::busyTick(1);
    const int32_t nodes = stringIndex_.tree->Count();
    header_.setIndexCount(nodes);
    stringIndex_.head.setValue(nodes);
    fixIndex_.head.setValue(fixIndex_.tree->Count());

    // The order and gap bytes written here are what LoadData steps over; the end head takes no
    // gap.
    out.clear();
    header_.SaveData(out);
    out.append(kGap);
    for (const FieldCell& cell : fields_) {
        cell.head.SaveData(out);
        out.append(kGap);
        cell.buffer->SaveData(out);
        out.append(kGap);
    }
    stringIndex_.head.SaveData(out);
    out.append(kGap);
    stringIndex_.tree->SaveData(out);
    out.append(kGap);
    fixIndex_.head.SaveData(out);
    out.append(kGap);
    fixIndex_.tree->SaveData(out);
    out.append(kGap);
    clsHeardStruct end;
    end.NewBuff(enEndBuff, 0, 0, 0);
    end.SaveData(out);
}

int32_t clsHeadList::AddNew(const QString& sValue, int32_t lFixID) {
    const QByteArray bytes = common::toCodePage(sValue);
    const int len = int(std::min<qsizetype>(bytes.size(), INT32_MAX));
    for (int sizeClass = 0; sizeClass < int(open_.size()); ++sizeClass) {
        // Only one class's byte range holds a given length, so at most one class is searched.
        if (!manager_.CanSetInBuff(len, sizeClass)) continue;
        auto& open = open_[sizeClass];
        while (!open.empty()) {
            // The newest open cell is tried first, hinting the slot after its used count: a head
            // with 49 used hints slot 50, and filling it makes the head full and drops the cell.
            FieldCell& cell = fields_[open.back() - 1];
            int32_t g = cell.buffer->AddNewValue(bytes, lFixID, cell.head.GetNullID());
            if (g != 0) {
                cell.head.AddNullID();
                if (cell.head.IsFull()) {
                    cell.head.setFull();
                    open.pop_back();
                }
                return g;
            }
            cell.head.setFull();  // the head said there was room, the slots disagreed
            open.pop_back();
        }
    }
    return addToNewBuffer(bytes, lFixID);
}

int32_t clsHeadList::addToNewBuffer(const QByteArray& bytes, int32_t lFixID) {
    auto buffer = manager_.GetFieldBuffByLen(int(std::min<qsizetype>(bytes.size(), INT32_MAX)), header_.UseState());
    if (!buffer) {
        common::showMessage(QStringLiteral("Create New Field Buff Faile."));
        common::showMessage(QStringLiteral("Add buff Faile."));
        return 0;
    }
    // With 3 field buffers the new one starts at 151 and holds 151..200, and cellIndex(151) = (151
    // + 49) / 50 - 1 = 3, the fourth cell.
    const int32_t first = ValuesPerBuffer * header_.lFieldCount() + 1;
    FieldCell cell;
    // The list position is cell count + 3 because the index heads hold 1 and 2.
    cell.head.NewBuff(enFieldValueBuff, first, fieldCellCount() + 3, buffer->myFieldClass, first);
    buffer->NewBuff(first);
    cell.buffer = std::move(buffer);
    header_.setlBuffCount(header_.lBuffCount() + 1);
    header_.setlFieldCount(header_.lFieldCount() + 1);
    appendFieldCell(std::move(cell));
    FieldCell& added = fields_.back();
    int32_t g = added.buffer->AddNewValue(bytes, lFixID, added.head.GetNullID());
    added.head.AddNullID();
    return g;
}

SlotKey clsHeadList::slotKey(int32_t iGuid, std::string& scratch) const {
    const FieldSlots view = slotsOf(iGuid);
    if (!view.data) return {};
    std::string_view s = view.slotBytes(iGuid);
    auto blank = [](char c) { return c == ' ' || c == '\0'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    // Interior NULs are dropped through scratch, so the key may point into it and scratch must
    // outlive the key; for example "ab\0c " trims to "ab\0c" and becomes "abc".
    if (s.find('\0') != std::string_view::npos) {
        scratch.assign(s);
        std::erase(scratch, '\0');
        s = scratch;
    }
    return SlotKey{view.ItIsWord(iGuid), s};
}

QString clsHeadList::Value(int32_t iGuid) const {
    const clsFieldBuffer* b = bufferOf(iGuid);
    if (!b) return {};
    common::busyTick(1);
    QString text = b->Value(iGuid);
    text.remove(QChar(0));
    return common::trimSpaces(text);
}

QString clsHeadList::CompValue(int32_t iGuid) const {
    common::busyTick(1);
    return common::lowerCase(Value(iGuid));
}

orvoWord clsHeadList::OnlyWordValue(int32_t iGuid) const {
    const clsFieldBuffer* b = bufferOf(iGuid);
    orvoWord w;
    w.sValue = common::lowerCase(Value(iGuid));
    w.enorvoType = (b && b->ItIsWord(iGuid)) ? enorvoUse : enorvoUnUse;
    return w;
}

