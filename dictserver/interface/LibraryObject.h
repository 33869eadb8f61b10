#pragma once
// A word library as the clients of the dictionary server see it, wherever it lives: in the
// server process (over the bus) or in this one.
#include "dictserver/engine/clsVersion.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class LibraryObject {
public:
    virtual ~LibraryObject() = default;

    virtual qint32 Count() = 0;
    virtual QString Value(qint32 linnerIndex) = 0;
    virtual QString Version() = 0;
    virtual int AddNew(const QString& sValue, qint32 lFixId) = 0;
    // `oVersion` becomes the new file's header (its library type set to `LibraryType`).
    virtual int CreateDB(const QString& spFileName, const clsVersion& oVersion, int LibraryType, QString& spError) = 0;
    virtual int LoadData(const QString& spFileName, QString& spError) = 0;
    virtual int Save(const QString& spFileName) = 0;
    virtual QList<qint32> ChangeToFixID(const QList<qint32>& ocoll, bool pbGetFixID) = 0;
    // Nothing at all when the library cannot answer this kind of search.
    virtual std::optional<QList<qint32>> Find(const QString& sValue, int tSearch, int eSearchMatch, bool pbGetFixID) = 0;
    virtual qint32 FindForFullMatch(const QString& sValue, bool bRetGuid) = 0;
    virtual qint32 getFixID(qint32 iIndex) = 0;
    virtual void SetLibraryType(int tType) = 0;
    virtual qint32 LibraryType() = 0;
    virtual qint32 RootID() = 0;
    virtual qint32 LeftChieldID(qint32 lIndex) = 0;
    virtual qint32 RightChieldID(qint32 lIndex) = 0;
    virtual QString TreeNodeValue(qint32 linnerIndex) = 0;
    virtual QString getValueByFixid(qint32 lpFixIndex) = 0;
    virtual qint32 FindWordExpand(const QString& sTxtEng) = 0;

    // The same for whole lists, in one call.
    virtual QStringList getValuesByFixid(const QList<qint32>& fixIds) = 0;
    virtual QList<qint32> FindForFullMatchAll(const QStringList& values) = 0;
    virtual QList<qint32> FindWordExpandAll(const QStringList& words) = 0;
};
