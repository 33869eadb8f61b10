/*
 * Plays one or more parsed movies inside a widget. Each layer, keyed by an int in an ordered map,
 * owns its own timeline, renderer, sound player and input handler; layer 0 is the main movie, and
 * it alone drives timing, input, the cursor and the focus frame. A single-shot timer is rearmed by
 * schedule() after every load, play, stop, tick and input event. tick() compares the elapsed clock
 * with framesDue_ to step every layer by the frames it owes. Any step that changes a timeline is
 * followed by handing that timeline's sound events to the layer's sound player.
 */
#include "SwfPlayerWidget.h"

#include "Input.h"
#include "KeyCodes.h"
#include "Renderer.h"
#include "ShapeHitTest.h"
#include "SoundPlayer.h"
#include "SwfParser.h"
#include "Timeline.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

// Members are destroyed in reverse order, so input, which holds a reference to timeline, is
// destroyed before the timeline it refers to.
struct SwfPlayerWidget::Layer {
    QString path;
    std::unique_ptr<swf::Timeline> timeline;
    std::unique_ptr<swf::Renderer> renderer;
    std::unique_ptr<swf::SoundPlayer> sound;
    std::unique_ptr<swf::Input> input;
};

SwfPlayerWidget::SwfPlayerWidget(QWidget* parent) : QWidget(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    // Single-shot because schedule() rearms the timer each time with a fresh delay aimed at the
    // next frame's moment, not a fixed interval.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SwfPlayerWidget::tick);
    // paintEvent must cover every pixel; when there are no layers it fills the window colour
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves reach the movie with no button held, so hover states and the hand cursor follow the
    // mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

SwfPlayerWidget::~SwfPlayerWidget() = default;

SwfPlayerWidget::Layer* SwfPlayerWidget::mainLayer() const {
    const auto it = layers_.find(0);
    return it == layers_.end() ? nullptr : it->second.get();
}

void SwfPlayerWidget::setMovie(const QString& path) { loadMovie(0, path); }

QString SwfPlayerWidget::movie() const {
    const Layer* l = mainLayer();
    return l ? l->path : QString();
}

void SwfPlayerWidget::loadMovie(int layer, const QString& path) {
    // The old movie goes first, so a failed or empty load leaves the layer empty rather than
    // showing the previous movie.
    layers_.erase(layer);
    if (layer == 0) unsetCursor();  // the hand belonged to the old movie's buttons
    if (path.isEmpty()) {
        schedule();
        update();
        return;
    }
    QString file = path;
    if (file.startsWith(QLatin1String("file://"))) file = file.mid(7);
    file.replace(u'\\', u'/');
    if (QDir::isRelativePath(file) && !basePath_.isEmpty()) {
        QString base = QString(basePath_).replace(u'\\', u'/');
        // A base path naming a file stands for its folder.
        if (QFileInfo(base).isFile()) base = QFileInfo(base).path();
        // With basePath /movies/main.swf and path five.swf, the file read is /movies/five.swf.
        file = QDir(base).filePath(file);
    }
    const swf::ParseResult r = swf::SwfParser::parseFile(file);
    if (!r.movie) {
        emit loadFailed(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), r.error));
        schedule();
        update();
        return;
    }
    auto l = std::make_unique<Layer>();
    // The path is kept as given, not as resolved, and movie() returns it unchanged.
    l->path = path;
    l->timeline = std::make_unique<swf::Timeline>(r.movie);
    l->timeline->setLoop(loop_);
    l->renderer = std::make_unique<swf::Renderer>(r.movie);
    l->sound = std::make_unique<swf::SoundPlayer>(r.movie);
    l->input = std::make_unique<swf::Input>(*l->timeline, std::make_unique<swf::ShapeHitTest>());
    // Sounds that start on the first frame are handed over before any tick.
    l->sound->handle(l->timeline->takeSoundEvents());
    layers_[layer] = std::move(l);
    // Loading into any layer restarts the frame clock, so no frames are owed at the moment of
    // loading.
    clock_.start();
    framesDue_ = 0;
    schedule();
    update();
}

void SwfPlayerWidget::play() {
    if (Layer* l = mainLayer()) {
        l->timeline->play();
        // Restarting the clock means the time spent paused is not counted as frames due.
        clock_.start();
        framesDue_ = 0;
        schedule();
    }
}

void SwfPlayerWidget::stop() {
    if (Layer* l = mainLayer()) l->timeline->stop();
    // The main movie is no longer playing, so schedule() stops the timer.
    schedule();
}

void SwfPlayerWidget::stopPlaying() { stop(); }

void SwfPlayerWidget::goToFrame(int frame) {
    if (Layer* l = mainLayer()) {
        l->timeline->gotoFrame(frame);
        l->sound->handle(l->timeline->takeSoundEvents());
        update();
    }
}

int SwfPlayerWidget::currentFrame() const {
    const Layer* l = mainLayer();
    // -1 when there is no main movie.
    return l ? l->timeline->currentFrame() : -1;
}

bool SwfPlayerWidget::isPlaying() const {
    const Layer* l = mainLayer();
    return l && l->timeline->isPlaying();
}

void SwfPlayerWidget::setLoop(bool on) {
    loop_ = on;
    // Layers loaded later take loop_ when they are created.
    for (auto& [n, l] : layers_) l->timeline->setLoop(on);
}

void SwfPlayerWidget::advance() {
    for (auto& [n, l] : layers_) {
        l->timeline->advance();
        l->sound->handle(l->timeline->takeSoundEvents());
    }
    update();
}

void SwfPlayerWidget::schedule() {
    const Layer* l = mainLayer();
    // A frame rate of 0 would make fps zero in the division below, so the movie is never timed.
    if (!l || !l->timeline->isPlaying() || l->timeline->movie().header.frameRate == 0) {
        timer_.stop();
        return;
    }
    // The next frame's moment on the clock, so that late ticks do not add up to drift.
    const double fps = l->timeline->movie().header.framesPerSecond();
    // At 20 fps with framesDue_ 4, the next moment is ceil(5*1000/20) = 250 ms after the clock
    // started; at 240 ms elapsed the timer waits 10 ms, and when it is already late it fires at
    // once.
    const auto next = qint64(std::ceil((framesDue_ + 1) * 1000.0 / fps));
    timer_.start(int(std::max<qint64>(0, next - clock_.elapsed())));
}

void SwfPlayerWidget::tick() {
    const Layer* l = mainLayer();
    if (!l) return;
    const double fps = l->timeline->movie().header.framesPerSecond();
    // Frames owed since the clock started: at 20 fps and 530 ms elapsed, due is 10.
    const auto due = qint64(std::floor(clock_.elapsed() * fps / 1000.0));
    // Catch up with the clock: every due frame is stepped, only the last one is drawn.
    const qint64 steps = std::clamp<qint64>(due - framesDue_, 1, 60);
    dropped_ += steps - 1;
    // Stops early once the main movie stops. update() calls are merged by Qt, so only the last
    // state is painted.
    for (qint64 i = 0; i < steps && isPlaying(); ++i) {
        advance();
        ++stepped_;
    }
    // The max keeps framesDue_ moving forward even when the timer fired before a frame was due, so
    // schedule() aims at a later moment.
    framesDue_ = std::max(due, framesDue_ + 1);
    schedule();
}

void SwfPlayerWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (layers_.empty()) {
        p.fillRect(rect(), palette().window());
        return;
    }
    // Layers above the first show their shapes only, over what lies below.
    for (auto& [n, l] : layers_) l->renderer->render(p, l->timeline->root(), QRectF(rect()), n == layers_.begin()->first);
    const Layer* l = mainLayer();
    // The focus box is in stage pixels and is mapped to widget pixels here.
    if (const std::optional<swf::StageBox> box = l ? l->input->focusBox() : std::nullopt) {
        // The keyboard's button: a yellow frame, as Flash draws it.
        const QPointF from = fromStage(QPointF(box->x, box->y)), to = fromStage(QPointF(box->x + box->width, box->y + box->height));
        p.setPen(QPen(QColor(255, 255, 0), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(from, to));
    }
}

// Needs a main layer; every caller checks for one first.
double SwfPlayerWidget::stageScale() const {
    const Layer* l = mainLayer();
    const swf::Rect& frame = l->timeline->movie().header.frameSize;
    // If stageRect is 200 pixels wide for a 2000-twip (100 px) stage, the scale is 2. The max(1,
    // …) guards against a stage of zero width.
    return l->renderer->stageRect(QRectF(rect())).width() / (std::max(1, frame.xMax - frame.xMin) / 20.0);
}

QPointF SwfPlayerWidget::fromStage(const QPointF& at) const {
    return mainLayer()->renderer->stageRect(QRectF(rect())).topLeft() + at * stageScale();
}

QPointF SwfPlayerWidget::toStage(const QPointF& pos) const {
    // Inverse of fromStage: widget point (150,100), with the stage's top-left at (50,0) and a
    // scale of 2, gives stage point (50,50).
    return (pos - mainLayer()->renderer->stageRect(QRectF(rect())).topLeft()) / stageScale();
}

void SwfPlayerWidget::afterInput() {
    Layer* l = mainLayer();
    // Input can change frames, so any sounds it started are handed over here.
    l->sound->handle(l->timeline->takeSoundEvents());
    if (l->input->handCursor()) setCursor(Qt::PointingHandCursor);
    else unsetCursor();
    schedule();
    update();
}

void SwfPlayerWidget::mouseMoveEvent(QMouseEvent* event) {
    // toStage and the input handler both need the main layer, so events are dropped without one.
    if (!mainLayer()) return;
    const QPointF at = toStage(event->position());
    mainLayer()->input->mouseMove(at.x(), at.y());
    afterInput();
}

void SwfPlayerWidget::mousePressEvent(QMouseEvent* event) {
    if (!mainLayer() || event->button() != Qt::LeftButton) return;
    const QPointF at = toStage(event->position());
    mainLayer()->input->mouseDown(at.x(), at.y());
    afterInput();
}

void SwfPlayerWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!mainLayer() || event->button() != Qt::LeftButton) return;
    const QPointF at = toStage(event->position());
    mainLayer()->input->mouseUp(at.x(), at.y());
    afterInput();
}

void SwfPlayerWidget::keyPressEvent(QKeyEvent* event) {
    // Keys with no Flash code (0) go to QWidget's default handling.
    const int code = swf::flashKeyCode(event->key());
    if (!mainLayer() || !code) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    // A character code is passed only when the key produced exactly one UTF-16 unit, otherwise 0.
    // Backtab counts as a shifted Tab.
    mainLayer()->input->keyDown(code, text.size() == 1 ? text.at(0).unicode() : u'\0',
                                event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier));
    afterInput();
}

void SwfPlayerWidget::keyReleaseEvent(QKeyEvent* event) {
    const int code = swf::flashKeyCode(event->key());
    if (!mainLayer() || !code) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    const QString text = event->text();
    mainLayer()->input->keyUp(code, text.size() == 1 ? text.at(0).unicode() : u'\0');
    afterInput();
}

bool SwfPlayerWidget::focusNextPrevChild(bool next) {
    // Tab belongs to the movie's buttons while there is a movie.
    return !mainLayer() && QWidget::focusNextPrevChild(next);
}

void SwfPlayerWidget::contextMenuEvent(QContextMenuEvent* event) {
    if (!ownMenu_ || !mainLayer()) {
        // Ignoring the event lets the parent show its own menu.
        event->ignore();
        return;
    }
    QMenu menu(this);
    // Each lambda reads the player's state when it is triggered, not when the menu is built.
    QAction* playAction = menu.addAction(tr("Play"), this, [this] { isPlaying() ? stop() : play(); });
    playAction->setCheckable(true);
    playAction->setChecked(isPlaying());
    QAction* loopAction = menu.addAction(tr("Loop"), this, [this] { setLoop(!loop()); });
    loopAction->setCheckable(true);
    loopAction->setChecked(loop());
    menu.addSeparator();
    menu.addAction(tr("Rewind"), this, [this] { goToFrame(0); });
    // Forward and Back pass currentFrame() ± 1 to goToFrame unchecked.
    menu.addAction(tr("Forward"), this, [this] { goToFrame(currentFrame() + 1); });
    menu.addAction(tr("Back"), this, [this] { goToFrame(currentFrame() - 1); });
    menu.exec(event->globalPos());
}
