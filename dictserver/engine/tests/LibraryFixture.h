/*
 * Gives tests a temporary folder that is removed with the fixture, a way to write a small library
 * with the engine's own calls, and helpers to read and rewrite the raw bytes of that file. A test
 * builds a file, reads it with bytesOf, reads fields with long32, short16 and byteAt, and can
 * write altered bytes back with writeBytes before opening it again.
 */
#pragma once
// Small libraries written by the engine itself into a temporary folder.
#include "dictserver/engine/clsOrvoWordLibrary.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

// One value to add and the FixId to store it under; the UTF-16 text must stay valid until build
// has read it.
struct Entry {
    const char16_t* value;
    int32_t fixId;
};

class LibraryFixture : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("language1.lib")) const { return dir_.filePath(name); }

    // Builds a library file of `entries` through CreateDB, AddNew and Save("-").
    QString build(const std::vector<Entry>& entries, int type = enumEnglish,
                  const QString& name = QStringLiteral("language1.lib")) {
        clsOrvoWordLibrary lib;
        QString err;
        EXPECT_EQ(lib.CreateDB(path(name), clsVersion(), type, err), 1) << err.toStdString();
        // Each AddNew must report enInsertOK, so a repeated value in entries shows up as a test
        // failure rather than a silent skip.
        for (const Entry& e : entries) EXPECT_EQ(lib.AddNew(QString::fromUtf16(e.value), e.fixId), enInsertOK);
        lib.Save(QStringLiteral("-"));
        return path(name);
    }

    static QByteArray bytesOf(const QString& file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    static void writeBytes(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        // ASSERT inside this helper only returns from the helper; the calling test goes on after a
        // failed write.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // Reads four bytes at offset in host byte order; memcpy avoids an unaligned read, and offset +
    // 4 must lie inside b.
    static int32_t long32(const QByteArray& b, int offset) {
        int32_t v;
        std::memcpy(&v, b.constData() + offset, 4);
        return v;
    }
    static int16_t short16(const QByteArray& b, int offset) {
        int16_t v;
        std::memcpy(&v, b.constData() + offset, 2);
        return v;
    }
    static uint8_t byteAt(const QByteArray& b, int offset) { return uint8_t(b[offset]); }

    QTemporaryDir dir_;
};
