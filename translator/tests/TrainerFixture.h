#pragma once
// A small trainer installation in a temporary folder: word files written by our writers, the
// system library, the INI file, and the environment pointing the translator at them.
#include "OrvoWriter.h"
#include "TrainerVocabulary.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class TrainerFixture {
public:
    // Writes the files for `words`; the environment names the folder as system root, common
    // program files and cache.
    explicit TrainerFixture(const std::vector<TrainerWord>& words);
    ~TrainerFixture();

    QString root() const { return dir_.path() + QStringLiteral("/root/"); }
    QString words() const { return dir_.path() + QStringLiteral("/words/"); }
    QString trace() const { return dir_.path() + QStringLiteral("/cache/tarnlow/"); }
    QString library() const { return words() + QStringLiteral("System.mdb"); }

private:
    QTemporaryDir dir_;
};

// The sample vocabulary of the fixture pages.
std::vector<TrainerWord> sampleWords();
QByteArray readAll(const QString& path);
