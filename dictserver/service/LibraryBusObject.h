#pragma once
// A word library on the bus. The server's two shared libraries cannot be created, loaded or
// saved over by a client: they are the dictionary every client reads.
#include "dictserver/engine/clsOrvoWordLibrary.h"
#include "dictserver/interface/LibraryObject.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <memory>

class LibraryBusObject : public QObject {
    Q_OBJECT
public:
    static std::unique_ptr<LibraryBusObject> shared(clsOrvoWordLibrary& library);
    static std::unique_ptr<LibraryBusObject> created();  // a new, empty library of one client
    ~LibraryBusObject() override;

    int Count();
    QString Value(int linnerIndex);
    QString Version();
    int AddNew(const QString& sValue, int lFixId);
    int CreateDB(const QString& spFileName, int LibraryType, QString& spError);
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
    LibraryBusObject(clsOrvoWordLibrary& engine, std::shared_ptr<LibraryObject> library, bool isShared);
    bool refuseWrite(QString& spError) const;

    clsOrvoWordLibrary& engine_;
    std::shared_ptr<LibraryObject> lib_;
    bool shared_;
};
