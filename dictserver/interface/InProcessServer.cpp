/*
 * Runs the dictionary server's engine in this process and shows it to clients through the same
 * ServerObject and LibraryObject interfaces the bus version offers. EngineLibrary passes each call
 * to an engine library, converting between Qt lists and std::vector, and answers each list call
 * with one engine call per element. start() runs ServerState's start-up first and wraps the
 * English and Chinese libraries only after it succeeds. Every other server call goes to state_;
 * the show and hide calls are empty.
 */
#include "dictserver/interface/InProcessServer.h"

namespace {

// Copies element by element; an empty vector gives an empty list.
QList<qint32> toList(const std::vector<int32_t>& v) { return QList<qint32>(v.begin(), v.end()); }

class EngineLibrary : public LibraryObject {
public:
    // Leaves owned_ empty and only refers to `lib`, so the engine library has to outlive this
    // object.
    explicit EngineLibrary(clsOrvoWordLibrary& lib) : lib_(lib) {}
    // owned_ is declared before lib_, so it is set first and lib_ can bind to *owned_; swapping
    // the two fields would bind lib_ to an empty pointer.
    explicit EngineLibrary(std::unique_ptr<clsOrvoWordLibrary> owned) : owned_(std::move(owned)), lib_(*owned_) {}

    qint32 Count() override { return lib_.Count(); }
    QString Value(qint32 i) override { return lib_.Value(i); }
    QString Version() override { return lib_.Version(); }
    int AddNew(const QString& v, qint32 id) override { return lib_.AddNew(v, id); }
    int CreateDB(const QString& f, const clsVersion& v, int type, QString& e) override { return lib_.CreateDB(f, v, type, e); }
    int LoadData(const QString& f, QString& e) override { return lib_.LoadData(f, e); }
    int Save(const QString& f) override { return lib_.Save(f); }
    QList<qint32> ChangeToFixID(const QList<qint32>& c, bool g) override {
        return toList(lib_.ChangeToFixID(std::vector<int32_t>(c.begin(), c.end()), g));
    }
    // An empty optional from the engine stays empty rather than becoming an empty list, so callers
    // can tell "cannot search this way" from "found nothing".
    std::optional<QList<qint32>> Find(const QString& v, int t, int m, bool g) override {
        auto r = lib_.Find(v, t, m, g);
        if (!r) return std::nullopt;
        return toList(*r);
    }
    qint32 FindForFullMatch(const QString& v, bool g) override { return lib_.FindForFullMatch(v, g); }
    qint32 getFixID(qint32 i) override { return lib_.getFixID(i); }
    void SetLibraryType(int t) override { lib_.SetLibraryType(t); }
    qint32 LibraryType() override { return lib_.LibraryType(); }
    qint32 RootID() override { return lib_.RootID(); }
    qint32 LeftChieldID(qint32 i) override { return lib_.LeftChieldID(i); }
    qint32 RightChieldID(qint32 i) override { return lib_.RightChieldID(i); }
    QString TreeNodeValue(qint32 i) override { return lib_.TreeNodeValue(i); }
    QString getValueByFixid(qint32 id) override { return lib_.getValueByFixid(id); }
    qint32 FindWordExpand(const QString& w) override { return lib_.FindWordExpand(w); }

    // One lookup per id, so the output has the same count and order as `ids`; an empty list gives
    // an empty list.
    QStringList getValuesByFixid(const QList<qint32>& ids) override {
        QStringList out;
        out.reserve(ids.size());
        for (qint32 id : ids) out << lib_.getValueByFixid(id);
        return out;
    }
    // Passes false for bRetGuid on every value, e.g. {"a","b"} gives two results in that order,
    // each from FindForFullMatch(v, false).
    QList<qint32> FindForFullMatchAll(const QStringList& values) override {
        QList<qint32> out;
        out.reserve(values.size());
        for (const QString& v : values) out << lib_.FindForFullMatch(v, false);
        return out;
    }
    QList<qint32> FindWordExpandAll(const QStringList& words) override {
        QList<qint32> out;
        out.reserve(words.size());
        for (const QString& w : words) out << lib_.FindWordExpand(w);
        return out;
    }

private:
    std::unique_ptr<clsOrvoWordLibrary> owned_;
    clsOrvoWordLibrary& lib_;
};

}  // namespace

std::shared_ptr<LibraryObject> libraryObject(clsOrvoWordLibrary& library) {
    return std::make_shared<EngineLibrary>(library);
}

std::shared_ptr<LibraryObject> libraryObject(std::unique_ptr<clsOrvoWordLibrary> library) {
    return std::make_shared<EngineLibrary>(std::move(library));
}

InProcessServer::InProcessServer(const QString& programFolder) : state_(programFolder) {}

std::unique_ptr<InProcessServer> InProcessServer::start(const QString& programFolder) {
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<InProcessServer> server(new InProcessServer(programFolder));
    // On a failed start the unique_ptr destroys the half-built server and the library pointers are
    // never set.
    if (!server->state_.start()) return nullptr;
    // Wraps by reference: the engine libraries stay owned by state_.
    server->english_ = libraryObject(server->state_.englishLib());
    server->chinese_ = libraryObject(server->state_.chineseLib());
    return server;
}

std::shared_ptr<LibraryObject> InProcessServer::CreateNewLib() {
    // The fresh engine library is owned by its wrapper and lives as long as the last shared_ptr to
    // it.
    return libraryObject(std::make_unique<clsOrvoWordLibrary>());
}

void InProcessServer::AddFirstECMap(qint32 iEid, qint32 iCid, QString& spOutError) {
    state_.AddFirstECMap(iEid, iCid, spOutError);
}
