#include "ServerBusObject.h"

#include "LibraryBusObject.h"
#include "PeerRows.h"
#include "ServerState.h"
#include "StatusWindowLink.h"
#include "clsServer_adaptor.h"
#include "common/MessageBox.h"

#include <QCoreApplication>
#include <QTimer>

const QString ServerBusObject::EnglishPath = QStringLiteral("/EnglishLib");
const QString ServerBusObject::ChinesePath = QStringLiteral("/ChineseLib");
quint64 ServerBusObject::nextLibrary_ = 0;

ServerBusObject::ServerBusObject(ServerState& state, StatusWindowLink& status, PeerRows& rows,
                                 const QDBusConnection& bus)
    : state_(state), status_(status), rows_(rows), bus_(bus) {
    new ClsServerAdaptor(this);
}

ServerBusObject::~ServerBusObject() {
    for (const QString& path : createdLibraries_) {
        QObject* library = bus_.objectRegisteredAt(path);
        bus_.unregisterObject(path);
        delete library;
    }
}

QDBusObjectPath ServerBusObject::getEnglishLib() { return QDBusObjectPath(EnglishPath); }
QDBusObjectPath ServerBusObject::getChineseLib() { return QDBusObjectPath(ChinesePath); }

QDBusObjectPath ServerBusObject::CreateNewLib() {
    const QString path = QStringLiteral("/NewLib/%1").arg(++nextLibrary_);
    auto library = LibraryBusObject::created();
    if (!bus_.registerObject(path, library.get(), QDBusConnection::ExportAdaptors)) return QDBusObjectPath(QStringLiteral("/"));
    library.release();  // deleted with this object, or at its unregistration above
    createdLibraries_.push_back(path);
    return QDBusObjectPath(path);
}

void ServerBusObject::StartServer() { status_.StartServer(); }
void ServerBusObject::ShowServer() { status_.show(); }
void ServerBusObject::HideServer() { status_.hide(); }
void ServerBusObject::ChangShowHide() { status_.toggle(); }

void ServerBusObject::CloseServer() {
    const auto answer = common::showMessage(
        QStringLiteral("If you close this server ,other program will be close,do you want continue? "),
        common::MsgIcon::Question, common::MsgButtons::YesNo);
    // The caller still gets its reply; then the server ends.
    if (answer == common::MsgAnswer::Yes) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

QString ServerBusObject::AddFirstECMap(int iEid, int iCid, const QString& spOutError) {
    QString result = spOutError;
    state_.AddFirstECMap(iEid, iCid, result);
    return result;
}

QByteArray ServerBusObject::GetData(const QString& spSql) { return rowsFor(state_, spSql); }

QString ServerBusObject::PeerAddress() { return rows_.address(); }
