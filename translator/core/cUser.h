#pragma once
// Reads the trainer's system library file: where its word files are, and its user table.
#include "SystemLibraryLayout.h"

#include <QString>
#include <array>
#include <vector>

class cUser {
public:
    struct User {
        qint32 UserID = 0;
        QString UserName;
        QString UserFile;
    };

    // `defaultFolder`: where the word files are looked for when the library names none;
    // by default the "word" folder beside this library.
    explicit cUser(QString defaultFolder = libraryWordFolder());

    // False when no file exists at `spFile`.
    bool LoadUserDefine(const QString& spFile);

    QString sDBChinese() const { return path(syslib::Chinese); }
    QString sDBEnglish() const { return path(syslib::English); }
    QString sDBMIndex() const { return path(syslib::MainIndex); }
    QString sDBEIndex() const { return path(syslib::WordIndex); }
    QString sDBCIndex() const { return path(syslib::MeaningIndex); }
    QString sDBLesson() const { return path(syslib::Lesson); }
    QString sDBLessonMap() const { return path(syslib::LessonMap); }
    QString sDBUserDefineLibrary() const { return path(syslib::UserLibrary); }

    qint32 UserCount() const { return userCount_; }
    const std::vector<User>& users() const { return users_; }

    static QString libraryWordFolder();

private:
    struct Paths {
        std::array<QString, syslib::kPathCount> path;
        qint16 flag = 0;
    };
    QString path(syslib::Path which) const;
    void fillDefaults();

    QString defaultFolder_;
    Paths loaded_, working_;
    qint32 userCount_ = 0;
    std::vector<User> users_;
};
