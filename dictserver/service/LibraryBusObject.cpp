/*
 * Wraps a LibraryObject for QtDBus and for direct calls: every member runs through owned(), which
 * lets only the creating client into a client library, and members taking lists pass withinBatch()
 * first. Writes go through refuseWrite(), which refuses any write on a shared library and, on a
 * client library, any file that served_ reports. The adaptor made in the constructor is what
 * ExportAdaptors puts on the bus.
 */
#include "LibraryBusObject.h"

#include "CallerCheck.h"
#include "clsOrvoWordLibrary_adaptor.h"
#include "dictserver/interface/BusServer.h"
#include "dictserver/interface/InProcessServer.h"

LibraryBusObject::LibraryBusObject(clsOrvoWordLibrary& engine, std::shared_ptr<LibraryObject> library,
                                   const QString& owner, ServedFiles served)
    : engine_(engine), lib_(std::move(library)), owner_(owner), served_(std::move(served)) {
    new ClsOrvoWordLibraryAdaptor(this);
    // The callback captures this, which is why the destructor clears it.
    engine_.Error = [this](const QString& message) { emit Error(message); };
}

std::unique_ptr<LibraryBusObject> LibraryBusObject::shared(clsOrvoWordLibrary& library) {
    // The engine belongs to the caller. The empty owner marks the library shared, and the empty
    // ServedFiles is never called because refuseWrite stops at the empty owner first.
    return std::unique_ptr<LibraryBusObject>(new LibraryBusObject(library, libraryObject(library), QString(), {}));
}

std::unique_ptr<LibraryBusObject> LibraryBusObject::created(const QString& owner, ServedFiles served) {
    auto engine = std::make_unique<clsOrvoWordLibrary>();
    // The reference is taken before the engine moves into the LibraryObject, so engine_ still
    // reaches it once ownership has passed.
    clsOrvoWordLibrary& e = *engine;
    return std::unique_ptr<LibraryBusObject>(
        new LibraryBusObject(e, libraryObject(std::move(engine)), owner, std::move(served)));
}

LibraryBusObject::~LibraryBusObject() { engine_.Error = nullptr; }

template <class Member>
auto LibraryBusObject::owned(Member member) -> decltype(member()) {
    // Only calls that came through QtDBus are checked; a direct call, as from the private
    // connection's member table, has no message. On refusal callerOwns has already sent the error,
    // and the default value (0, "", an empty list, or nothing for void) is not used as the reply.
    if (!owner_.isEmpty() && calledFromDBus() && !callerOwns(message(), connection(), owner_))
        return decltype(member())();
    return member();
}

bool LibraryBusObject::withinBatch(qsizetype count) {
    // The error reply goes out only for a QtDBus call; a direct caller sees just false and an
    // empty result.
    if (count <= bus::kMaxBatch) return true;
    if (calledFromDBus()) sendErrorReply(QDBusError::LimitsExceeded, QStringLiteral("too many values in one call"));
    return false;
}

bool LibraryBusObject::refuseWrite(const QString& spFileName, QString& spError) const {
    // A shared library is refused before served_ is ever consulted.
    if (owner_.isEmpty()) spError = QStringLiteral("The dictionary's own libraries cannot be replaced by a client.");
    else if (served_(spFileName)) spError = spFileName + QStringLiteral(": the dictionary's own files cannot be written by a client.");
    else return false;
    return true;
}

int LibraryBusObject::Count() { return owned([&] { return lib_->Count(); }); }
QString LibraryBusObject::Value(int i) { return owned([&] { return lib_->Value(i); }); }
QString LibraryBusObject::Version() { return owned([&] { return lib_->Version(); }); }
int LibraryBusObject::AddNew(const QString& v, int id) { return owned([&] { return lib_->AddNew(v, id); }); }

int LibraryBusObject::CreateDB(const QString& f, const QByteArray& header, int type, QString& e) {
    return owned([&] {
        clsVersion version;
        // A header that setBytes rejects ends the call with -1 and the size message before any
        // file is touched.
        if (!version.setBytes(header)) {
            e = QStringLiteral("A library header is %1 bytes, not %2.").arg(clsVersion::Size).arg(header.size());
            return -1;
        }
        return refuseWrite(f, e) ? -1 : lib_->CreateDB(f, version, type, e);
    });
}

int LibraryBusObject::LoadData(const QString& f, QString& e) {
    // Only a shared library checks here, and for it refuseWrite always refuses; a client library
    // may load any file, served ones included.
    return owned([&] { return owner_.isEmpty() && refuseWrite(f, e) ? -1 : lib_->LoadData(f, e); });
}

// The file is checked again: the path given to CreateDB may lead elsewhere by now.
int LibraryBusObject::Save(const QString& f) {
    return owned([&] {
        QString ignored;
        // A refused save returns 0 without touching f. The check uses the engine's current file
        // name, not f.
        return refuseWrite(engine_.fileName(), ignored) ? 0 : lib_->Save(f);
    });
}

QList<int> LibraryBusObject::ChangeToFixID(const QList<int>& c, bool g) {
    return withinBatch(c.size()) ? owned([&] { return lib_->ChangeToFixID(c, g); }) : QList<int>();
}

QList<int> LibraryBusObject::Find(const QString& v, int t, int m, bool g, bool& found) {
    return owned([&] {
        const auto r = lib_->Find(v, t, m, g);
        found = r.has_value();
        return r.value_or(QList<int>());
    });
}

int LibraryBusObject::FindForFullMatch(const QString& v, bool g) { return owned([&] { return lib_->FindForFullMatch(v, g); }); }
int LibraryBusObject::getFixID(int i) { return owned([&] { return lib_->getFixID(i); }); }
void LibraryBusObject::SetLibraryType(int t) { owned([&] { lib_->SetLibraryType(t); }); }
int LibraryBusObject::LibraryType() { return owned([&] { return lib_->LibraryType(); }); }
int LibraryBusObject::RootID() { return owned([&] { return lib_->RootID(); }); }
int LibraryBusObject::LeftChieldID(int i) { return owned([&] { return lib_->LeftChieldID(i); }); }
int LibraryBusObject::RightChieldID(int i) { return owned([&] { return lib_->RightChieldID(i); }); }
QString LibraryBusObject::TreeNodeValue(int i) { return owned([&] { return lib_->TreeNodeValue(i); }); }
QString LibraryBusObject::getValueByFixid(int id) { return owned([&] { return lib_->getValueByFixid(id); }); }
int LibraryBusObject::FindWordExpand(const QString& w) { return owned([&] { return lib_->FindWordExpand(w); }); }
QStringList LibraryBusObject::getValuesByFixid(const QList<int>& ids) {
    return withinBatch(ids.size()) ? owned([&] { return lib_->getValuesByFixid(ids); }) : QStringList();
}
QList<int> LibraryBusObject::FindForFullMatchAll(const QStringList& v) {
    return withinBatch(v.size()) ? owned([&] { return lib_->FindForFullMatchAll(v); }) : QList<int>();
}
QList<int> LibraryBusObject::FindWordExpandAll(const QStringList& w) {
    return withinBatch(w.size()) ? owned([&] { return lib_->FindWordExpandAll(w); }) : QList<int>();
}
