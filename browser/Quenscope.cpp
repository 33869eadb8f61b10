/*
 * Runs the browser program around a clsSearchWord client. The constructor wires the client's hooks
 * to this object's server factory, the event loop, the status pool and the splash. Main shows the
 * splash, calls connectDictionary, checks the speaker's voice and runs the main window in the
 * event loop. The hooks record failure in failed_ and the factory's message in lastError_, and
 * connectDictionary reads both after the client's Start returns.
 */
#include "browser/Quenscope.h"

#include "browser/BrowserSettings.h"
#include "browser/frmQDXMain.h"
#include "dictserver/interface/BusServer.h"
#include "dictserver/interface/InProcessServer.h"
#include "shared/controls/clsSpeaker.h"
#include "shared/controls/frmSplash.h"

#include <QApplication>
#include <QDBusConnection>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcQuenscope, "tarnlow.quenscope")

Quenscope::Quenscope(const QString& programFolder, ServerFactory createServer)
    : folder_(programFolder.endsWith(u'/') ? programFolder : programFolder + u'/'),
      createServer_(std::move(createServer)),
      speaker_(std::make_unique<clsSpeaker>()) {
    clsSearchWord::Hooks hooks;
    // A server that comes up clears lastError_, so an earlier failure's message is not reported
    // after a later success.
    hooks.createServer = [this](QString& error) {
        auto server = createServer_(error);
        lastError_ = server ? QString() : error;
        return server;
    };
    // Lets the window repaint and take input while the client works.
    hooks.yield = [] { QCoreApplication::processEvents(); };
    hooks.status = [this](const QString& text) { pool_.TopStateMessage(text); };
    // splash_ is a QPointer, so it reads as null once the splash has been deleted and the check
    // skips it.
    hooks.splashTimer = [this](bool enabled) {
        if (splash_) splash_->setTimerEnabled(enabled);
    };
    hooks.unloadSplash = [this] { delete splash_; };
    // The client's failures end the start-up; a later reconnection only reports them.
    hooks.terminate = [this](int) { failed_ = true; };
    search_ = std::make_unique<clsSearchWord>(std::move(hooks));
}

Quenscope::~Quenscope() = default;

// The bus or in-process choice is made each time the factory is called, not when it is created, so
// a reconnection can land on either.
Quenscope::ServerFactory Quenscope::defaultServer(const QString& programFolder) {
    return [programFolder](QString& error) -> std::unique_ptr<ServerObject> {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected()) return BusServer::create(bus, error);
        qCWarning(lcQuenscope) << "no session bus; the dictionary is used in this process";
        auto server = InProcessServer::start(programFolder);
        if (!server) error = QStringLiteral("the dictionary in %1Word could not be loaded").arg(programFolder);
        return server;
    };
}

QString Quenscope::version() {
    return QStringLiteral("%1.%2.%3").arg(QUENSCOPE_VERSION_MAJOR).arg(QUENSCOPE_VERSION_MINOR).arg(QUENSCOPE_VERSION_PATCH);
}

// No server reference at all also counts as lost.
bool Quenscope::serverLost() const {
    const DictionaryRefs& refs = search_->dictionary();
    return !refs.DictServer || refs.DictServer->lost();
}

bool Quenscope::connectDictionary(QString& why) {
    DictionaryRefs& refs = search_->dictionary();
    // A live server needs nothing done.
    if (refs.DictServer && !refs.DictServer->lost()) return true;
    // A lost server's objects answer nothing: let them go, so Start asks for new ones. The
    // references stay the same objects, so results shown from the old server stay readable.
    refs.PronTable.reset();
    refs.WordClassB.reset();
    refs.WordClassA.reset();
    refs.EnglishLib.reset();
    refs.ChineseLib.reset();
    // The server reference is released last, after the objects obtained from it.
    refs.DictServer.reset();
    // Cleared so only a terminate hook fired during this Start counts as failure.
    failed_ = false;
    search_->Start();
    // Success needs no failure flagged, a live server and both libraries present.
    if (!failed_ && refs.DictServer && !refs.DictServer->lost() && refs.EnglishLib && refs.ChineseLib) return true;
    // Without a message from the factory a generic reason is given, for example when the server
    // came up but a library did not.
    why = lastError_.isEmpty() ? QStringLiteral("the dictionary server did not answer") : lastError_;
    return false;
}

int Quenscope::Main(const QString& settingsPath) {
    // The splash closes itself with WA_DeleteOnClose; the QPointer notices that deletion.
    splash_ = new frmSplash(frmSplash::Program::Browser, pool_, Title, QStringLiteral("Version ") + version());
    splash_->setAttribute(Qt::WA_DeleteOnClose);
    splash_->show();
    QCoreApplication::processEvents();

    QString why;
    if (!connectDictionary(why)) {
        qCWarning(lcQuenscope) << "cannot reach the dictionary:" << why;
        // The splash goes before returning 1 so no window remains when the program exits.
        delete splash_;
        return 1;
    }
    speaker_->CheckVoice();

    // The window lives on the stack until exec returns, then it is destroyed.
    frmQDXMain window(*this, settingsPath);
    window.show();
    // The splash is removed only after the main window is shown, so something stays on screen
    // throughout.
    delete splash_;
    return QApplication::exec();
}
