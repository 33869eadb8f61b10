#pragma once
// The 621-byte header of a word library file. Kept as raw bytes so that fields nobody reads
// (key, tag, reserved words) survive a load and save unchanged.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

class LibraryImage;

class clsVersion {
public:
    static constexpr int Size = 621;

    clsVersion();  // the header of a new library

    QString Special() const;
    void setSpecial(const QString& v);
    QString sName() const;
    void setsName(const QString& v);
    QString sKey() const;
    void setsKey(const QString& v);
    QString PublicSpecial() const;
    void setPublicSpecial(const QString& v);

    int32_t lBuffCount() const;
    void setlBuffCount(int32_t v);
    int32_t lFieldCount() const;
    void setlFieldCount(int32_t v);
    int32_t IndexCount() const;
    void setIndexCount(int32_t v);
    int16_t iVersion() const;
    void setiVersion(int16_t v);
    int16_t iMiniVersion() const;
    void setiMiniVersion(int16_t v);
    int16_t iMaxVersion() const;
    void setiMaxVersion(int16_t v);
    uint8_t UseState() const;
    void setUseState(uint8_t v);

    // 1, or -1 when the 621 bytes at the 1-based position are not in the file.
    int LoadData(const LibraryImage& image, int64_t pos);
    void SaveData(QByteArray& out) const;
    // The header as the 621 bytes of a file (how it crosses to the server); false, and nothing
    // taken, for any other length.
    bool setBytes(QByteArrayView bytes);

    // One-line summary of the header, as library tools show it.
    QString toXMl() const;

private:
    QString text(int offset, int width) const;
    void setText(int offset, int width, const QString& v);

    std::array<uint8_t, Size> bytes_{};
};
