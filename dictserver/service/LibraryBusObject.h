#pragma once
// A word library on the bus. The server's two shared libraries cannot be created, loaded or
// saved over by a client: they are the dictionary every client reads. A library that a client
// creates answers that client alone, and never writes over a file the server serves.
#include "dictserver/engine/clsOrvoWordLibrary.h"
#include "dictserver/interface/LibraryObject.h"

#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class LibraryBusObject : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    // Whether a path is one of the files the server serves.
    using ServedFiles = std::function<bool(const QString& path)>;

    static std::unique_ptr<LibraryBusObject> shared(clsOrvoWordLibrary& library);
    // A new, empty library of the client with the bus name `owner`.
    static std::unique_ptr<LibraryBusObject> created(const QString& owner, ServedFiles served);
    ~LibraryBusObject() override;

    int Count();
    QString Value(int linnerIndex);
    QString Version();
    int AddNew(const QString& sValue, int lFixId);
    int CreateDB(const QString& spFileName, const QByteArray& oVersion, int LibraryType, QString& spError);
    int LoadData(const QString& spFileName, QString& spError);
    int Save(const QString& spFileName);
    QList<int> ChangeToFixID(const QList<int>& ocoll, bool pbGetFixID);
    QList<int> Find(const QString& sValue, int tSearch, int eSearchMatch, bool pbGetFixID, bool& found);
    int FindForFullMatch(const QString& sValue, bool bRetGuid);
    int getFixID(int iIndex);
    void SetLibraryType(int tType);
    int LibraryType();
    int RootID();
    int LeftChieldID(int lIndex);
    int RightChieldID(int lIndex);
    QString TreeNodeValue(int linnerIndex);
    QString getValueByFixid(int lpFixIndex);
    int FindWordExpand(const QString& sTxtEng);
    QStringList getValuesByFixid(const QList<int>& fixIds);
    QList<int> FindForFullMatchAll(const QStringList& values);
    QList<int> FindWordExpandAll(const QStringList& words);

signals:
    void Error(const QString& sErrMsg);

private:
    LibraryBusObject(clsOrvoWordLibrary& engine, std::shared_ptr<LibraryObject> library, const QString& owner,
                     ServedFiles served);
    bool refuseWrite(const QString& spFileName, QString& spError) const;
    // Whether a list of `count` values is within what one call may carry; answers the call
    // with an error otherwise.
    bool withinBatch(qsizetype count);
    // Runs `member` for the owner (anyone, for a shared library); others get an error reply.
    template <class Member>
    auto owned(Member member) -> decltype(member());

    clsOrvoWordLibrary& engine_;
    std::shared_ptr<LibraryObject> lib_;
    QString owner_;  // "" for the shared libraries
    ServedFiles served_;
};
