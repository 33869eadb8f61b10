#include "LibraryBusObject.h"

#include "clsOrvoWordLibrary_adaptor.h"
#include "dictserver/interface/InProcessServer.h"

LibraryBusObject::LibraryBusObject(clsOrvoWordLibrary& engine, std::shared_ptr<LibraryObject> library, bool isShared)
    : engine_(engine), lib_(std::move(library)), shared_(isShared) {
    new ClsOrvoWordLibraryAdaptor(this);
    engine_.Error = [this](const QString& message) { emit Error(message); };
}

std::unique_ptr<LibraryBusObject> LibraryBusObject::shared(clsOrvoWordLibrary& library) {
    return std::unique_ptr<LibraryBusObject>(new LibraryBusObject(library, libraryObject(library), true));
}

std::unique_ptr<LibraryBusObject> LibraryBusObject::created() {
    auto engine = std::make_unique<clsOrvoWordLibrary>();
    clsOrvoWordLibrary& e = *engine;
    return std::unique_ptr<LibraryBusObject>(new LibraryBusObject(e, libraryObject(std::move(engine)), false));
}

LibraryBusObject::~LibraryBusObject() { engine_.Error = nullptr; }

bool LibraryBusObject::refuseWrite(QString& spError) const {
    if (shared_) spError = QStringLiteral("The dictionary's own libraries cannot be replaced by a client.");
    return shared_;
}

int LibraryBusObject::Count() { return lib_->Count(); }
QString LibraryBusObject::Value(int i) { return lib_->Value(i); }
QString LibraryBusObject::Version() { return lib_->Version(); }
int LibraryBusObject::AddNew(const QString& v, int id) { return lib_->AddNew(v, id); }
int LibraryBusObject::CreateDB(const QString& f, int type, QString& e) { return refuseWrite(e) ? -1 : lib_->CreateDB(f, type, e); }
int LibraryBusObject::LoadData(const QString& f, QString& e) { return refuseWrite(e) ? -1 : lib_->LoadData(f, e); }

int LibraryBusObject::Save(const QString& f) {
    QString ignored;
    return refuseWrite(ignored) ? 0 : lib_->Save(f);
}

QList<int> LibraryBusObject::ChangeToFixID(const QList<int>& c, bool g) { return lib_->ChangeToFixID(c, g); }

QList<int> LibraryBusObject::Find(const QString& v, int t, int m, bool g, bool& found) {
    const auto r = lib_->Find(v, t, m, g);
    found = r.has_value();
    return r.value_or(QList<int>());
}

int LibraryBusObject::FindForFullMatch(const QString& v, bool g) { return lib_->FindForFullMatch(v, g); }
int LibraryBusObject::getFixID(int i) { return lib_->getFixID(i); }
void LibraryBusObject::SetLibraryType(int t) { lib_->SetLibraryType(t); }
int LibraryBusObject::LibraryType() { return lib_->LibraryType(); }
int LibraryBusObject::RootID() { return lib_->RootID(); }
int LibraryBusObject::LeftChieldID(int i) { return lib_->LeftChieldID(i); }
int LibraryBusObject::RightChieldID(int i) { return lib_->RightChieldID(i); }
QString LibraryBusObject::TreeNodeValue(int i) { return lib_->TreeNodeValue(i); }
QString LibraryBusObject::getValueByFixid(int id) { return lib_->getValueByFixid(id); }
int LibraryBusObject::FindWordExpand(const QString& w) { return lib_->FindWordExpand(w); }
QStringList LibraryBusObject::getValuesByFixid(const QList<int>& ids) { return lib_->getValuesByFixid(ids); }
QList<int> LibraryBusObject::FindForFullMatchAll(const QStringList& v) { return lib_->FindForFullMatchAll(v); }
QList<int> LibraryBusObject::FindWordExpandAll(const QStringList& w) { return lib_->FindWordExpandAll(w); }
