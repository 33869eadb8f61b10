#include "reader/app/WindowedReader.h"

#include "dictserver/interface/BusServer.h"
#include "dictserver/interface/InProcessServer.h"
#include "reader/app/ReaderProduct.h"
#include "reader/app/frmLearnEnglish.h"
#include "shared/controls/clsSpeaker.h"
#include "shared/controls/frmSplash.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace {

// Asks the bus to start the dictionary server and waits, with the event loop running, until
// it has its name or `timeoutMs` went by.
bool activate(const QDBusConnection& bus, int timeoutMs, QString& error) {
    QDBusConnectionInterface* daemon = bus.interface();
    if (!daemon) {
        error = QStringLiteral("no bus daemon");
        return false;
    }
    if (daemon->isServiceRegistered(bus::kDictionaryService)) return true;
    QDBusPendingCallWatcher watcher(
        daemon->asyncCall(QStringLiteral("StartServiceByName"), bus::kDictionaryService, 0u));
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    if (!watcher.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!watcher.isFinished()) {
        error = QStringLiteral("the dictionary server did not start within %1 ms").arg(timeoutMs);
        return false;
    }
    if (watcher.isError()) {
        error = watcher.error().message();
        return false;
    }
    return true;
}

}  // namespace

WindowedReader::ServerFactory WindowedReader::busServer(const QDBusConnection& bus, const QString& programFolder,
                                                        int timeoutMs) {
    return [bus, programFolder, timeoutMs](QString& error) -> std::unique_ptr<ServerObject> {
        if (!bus.isConnected()) return InProcessServer::start(programFolder);
        if (!activate(bus, timeoutMs, error)) return nullptr;
        return BusServer::create(bus, error);
    };
}

WindowedReader::WindowedReader(Options options) : options_(std::move(options)), settings_(options_.settingsPath) {
    clsSearchWord::Hooks hooks;
    hooks.createServer = [this](QString& error) {
        // The splash must not give way to the main window while the server starts.
        if (splash_) splash_->setTimerEnabled(false);
        auto server = options_.createServer(error);
        if (splash_) splash_->setTimerEnabled(true);
        return server;
    };
    hooks.yield = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    hooks.status = [this](const QString& text) { pool_.TopStateMessage(text); };
    hooks.splashTimer = [this](bool enabled) {
        if (splash_) splash_->setTimerEnabled(enabled);
    };
    hooks.unloadSplash = [this] { splash_.reset(); };
    hooks.terminate = [this](int code) { terminate(code); };
    search_ = std::make_unique<clsSearchWord>(std::move(hooks));
}

// Reverse order of creation: the window and the splash leave the status pool first, the
// dictionary client (with its bus objects) goes while Qt is still whole.
WindowedReader::~WindowedReader() {
    window_.reset();
    splash_.reset();
    speaker_.reset();
    search_.reset();
}

void WindowedReader::terminate(int code) {
    if (ended_) return;
    ended_ = true;
    exitCode_ = code;
    splash_.reset();
    if (window_) window_->hide();
    // Before Main has returned there is no event loop to leave, and exit() would make every
    // later loop (the activation wait of another start) return at once.
    if (mainDone_) QCoreApplication::exit(code);
}

bool WindowedReader::Main() {
    splash_ = std::make_unique<frmSplash>(frmSplash::Program::Reader, pool_, readerProduct(),
                                          QStringLiteral("Version %1").arg(QStringLiteral(TARNLOW_VERSION)));
    splash_->hide();
    // The splash closes before the main window shows: that must not end the program.
    splash_->setAttribute(Qt::WA_QuitOnClose, false);
    splash_->PushMessageLine();
    splash_->show();
    QObject::connect(splash_.get(), &frmSplash::Finished, splash_.get(), [this] {
        // The splash goes once its signal has returned; the window appears now.
        QTimer::singleShot(0, &guard_, [this] {
            splash_.reset();
            showMainWindow();
        });
    });
    pool_.TopStateMessage(QStringLiteral("正在启动词典服务"));
    search_->Start();
    if (ended_) return false;
    pool_.TopStateMessage(QStringLiteral("正在检测语音软件系统 ... "));
    speaker_ = std::make_unique<clsSpeaker>();
    speaker_->CheckVoice();
    pool_.TopStateMessage(QStringLiteral("正在启动主程序界面 ... "));
    mainDone_ = true;
    return true;
}

void WindowedReader::showMainWindow() {
    if (ended_ || window_) return;
    window_ = std::make_unique<frmLearnEnglish>(pool_, search_.get(), speaker_.get(), settings_, options_.programFolder);
    window_->show();
    if (startFile_.isEmpty()) return;
    const QString file = startFile_;
    startFile_.clear();
    QTimer::singleShot(0, window_.get(), [this, file] {
        if (QFileInfo(file).suffix().compare(QStringLiteral("qdw"), Qt::CaseInsensitive) == 0)
            window_->OpenDocumentFile(file);
        else
            window_->NewDocument(file);
    });
}
