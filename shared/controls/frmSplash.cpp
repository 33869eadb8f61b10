#include "shared/controls/frmSplash.h"

#include "shared/clsStatePool.h"
#include "shared/controls/ChineseFont.h"
#include "shared/controls/Pictures.h"

#include <QGridLayout>
#include <QLabel>
#include <QScreen>

frmSplash::frmSplash(Program program, clsStatePool& pool, const QString& title, const QString& version,
                     QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      labMessage(new QLabel),
      program_(program),
      pool_(pool),
      messageLine_(labMessage) {
    setFont(chineseFont(font()));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(250, 248, 235));
    setPalette(colours);

    auto* picture = new QLabel;
    picture->setPixmap(bookPicture(96));
    auto* name = new QLabel(title);
    QFont big = name->font();
    big.setPointSize(26);
    big.setBold(true);
    name->setFont(big);
    auto* subtitle = new QLabel(program == Program::Reader ? QStringLiteral("英汉对照阅读器 · 每个单词都有音标和中文意思")
                                                           : QStringLiteral("英汉词典 · 精确、前缀、后缀和包含查询"));
    auto* versionLine = new QLabel(version);
    labMessage->setObjectName(QStringLiteral("labMessage"));
    labMessage->setMinimumWidth(380);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setHorizontalSpacing(20);
    layout->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(name, 0, 1);
    layout->addWidget(subtitle, 1, 1);
    layout->addWidget(versionLine, 2, 1);
    layout->addWidget(labMessage, 3, 0, 1, 2);

    timer_.setSingleShot(true);
    timer_.setInterval(interval(program));
    connect(&timer_, &QTimer::timeout, this, &frmSplash::finish);
    if (program == Program::Browser) {
        PushMessageLine();
        pool_.TopStateMessage(QStringLiteral("Now Start Quenford Dictionary,Please Wait...."), 1);
    }
    timer_.start();
}

frmSplash::~frmSplash() { pool_.RemoveState(&messageLine_); }

void frmSplash::PushMessageLine() { pool_.PushState(&messageLine_, 1); }

void frmSplash::setTimerEnabled(bool enabled) {
    held_ = !enabled;
    if (finished_) return;
    if (enabled)
        timer_.start();
    else
        timer_.stop();
}

void frmSplash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

// A click ends the reader's splash early, but never while start-up waits for the dictionary:
// the main window must not appear before the word libraries are ready.
void frmSplash::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (program_ == Program::Reader && !held_) finish();
}

// The splash leaves the pool by its own entry, not by position: the main window may have
// pushed its status bar in the meantime, and a destroyed label must never stay on the stack.
void frmSplash::finish() {
    if (finished_) return;
    finished_ = true;
    timer_.stop();
    pool_.RemoveState(&messageLine_);
    close();
    emit Finished();
}
