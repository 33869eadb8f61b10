/*
 * Builds a small trainer installation inside one temporary folder. The word files go to words/,
 * and a system library there names each default word file. root/ gets an INI that names that
 * library. The constructor then points SystemRoot, CommonProgramFiles and XDG_CACHE_HOME into the
 * same folder, and the destructor clears them, so this process-wide state lasts as long as the
 * fixture.
 */
#include "TrainerFixture.h"

#include "SystemLibraryWriter.h"
#include "TrainerIniWriter.h"

#include <QDir>
#include <QFile>

TrainerFixture::TrainerFixture(const std::vector<TrainerWord>& words) {
    QString error;
    EXPECT_TRUE(OrvoWriter::write(this->words(), words, error)) << error.toStdString();
    SystemLibraryWriter::Paths paths;
    // Each slot from Chinese through MeaningIndex gets the words folder plus that slot's default
    // file name.
    for (int i = syslib::Chinese; i <= syslib::MeaningIndex; ++i)
        paths[i] = this->words() + QLatin1String(syslib::kDefaultNames[i]);
    EXPECT_TRUE(SystemLibraryWriter::write(library(), paths, error)) << error.toStdString();
    QDir().mkpath(root());
    EXPECT_TRUE(TrainerIniWriter::write(root() + QStringLiteral("WordWispon.ini"), library(), error));
    qputenv("SystemRoot", root().toLocal8Bit());
    qputenv("CommonProgramFiles", (dir_.path() + QStringLiteral("/common")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (dir_.path() + QStringLiteral("/cache")).toLocal8Bit());
}

TrainerFixture::~TrainerFixture() {
    qunsetenv("SystemRoot");
    qunsetenv("CommonProgramFiles");
    qunsetenv("XDG_CACHE_HOME");
}

// China and china are letter-case twins, and tag's meaning carries markup.
std::vector<TrainerWord> sampleWords() {
    return {
        {"the", "ðə", {"art. 这，那"}},
        {"cat", "kæt", {"n. 猫，猫科动物", "vt. 把锚吊放在锚架上"}},
        {"book", "bʊk", {"n. 书，书籍", "vt. 预订"}},
        {"happy", "", {"adj. 快乐的，幸福的"}},
        {"study", "", {"n. 学习", "v. 研究"}},
        {"make", "", {"v. 制造"}},
        {"love", "", {"n. 爱"}},
        {"stop", "", {"v. 停止"}},
        {"China", "", {"n. 中国"}},
        {"china", "", {"n. 瓷器"}},
        {"abc", "", {"ABC"}},
        {"tag", "", {"<script>alert(1)</script>标签"}},
    };
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
