#pragma once
// The dictionary server's main object as its clients see it. Record objects (clsEC_Map and
// the others) are built by the client over mapData(): the server runs each read and hands
// back all rows at once.
#include "dictserver/engine/MapReader.h"
#include "dictserver/engine/clsCXA.h"
#include "dictserver/engine/clsCXB.h"
#include "dictserver/engine/clsLessonList.h"
#include "dictserver/interface/LibraryObject.h"

#include <memory>

class ServerObject {
public:
    virtual ~ServerObject() = default;

    virtual std::shared_ptr<LibraryObject> getEnglishLib() = 0;
    virtual std::shared_ptr<LibraryObject> getChineseLib() = 0;
    virtual std::shared_ptr<LibraryObject> CreateNewLib() = 0;
    std::unique_ptr<clsLessonList> GetLessonList() { return opened<clsLessonList>(); }
    std::unique_ptr<clsCXA> getCXA() { return opened<clsCXA>(); }
    std::unique_ptr<clsCXB> getCXB() { return opened<clsCXB>(); }
    virtual void StartServer() = 0;
    virtual void ShowServer() = 0;
    virtual void CloseServer() = 0;
    virtual void HideServer() = 0;
    virtual void ChangShowHide() = 0;
    virtual void AddFirstECMap(qint32 iEid, qint32 iCid, QString& spOutError) = 0;

    virtual MapReader& mapData() = 0;
    // Whether the server has gone away (or stopped answering) since this object was made:
    // from then on every answer is empty, and nothing built from them may be trusted.
    virtual bool lost() const { return false; }

private:
    template <class Record>
    std::unique_ptr<Record> opened() {
        auto r = std::make_unique<Record>(mapData());
        r->OpenData();
        return r;
    }
};
