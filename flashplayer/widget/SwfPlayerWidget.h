#pragma once
// The movie player control: shows a movie scaled into the widget and plays it at its frame
// rate. Frames count from 0; currentFrame() is -1 without a movie. Extra movies loaded into
// layers above 0 play on top of the main one. The mouse and the keyboard go to the main movie.
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>

namespace swf {
class Renderer;
class SoundPlayer;
class Timeline;
}  // namespace swf

class SwfPlayerWidget : public QWidget {
    Q_OBJECT
public:
    explicit SwfPlayerWidget(QWidget* parent = nullptr);
    ~SwfPlayerWidget() override;

    // Loads a movie into layer 0 (an empty path unloads it); relative paths start at basePath().
    void setMovie(const QString& path);
    QString movie() const;
    void loadMovie(int layer, const QString& path);
    QString basePath() const { return basePath_; }
    void setBasePath(const QString& path) { basePath_ = path; }

    void play();
    void stop();         // pauses at the current frame
    void stopPlaying();  // the same: pauses at the current frame
    void goToFrame(int frame);
    int currentFrame() const;
    bool isPlaying() const;
    bool playingFlag() const { return isPlaying(); }
    int frameNumber() const { return currentFrame(); }
    bool loop() const { return loop_; }
    void setLoop(bool on);
    void setOwnMenu(bool on) { ownMenu_ = on; }
    bool ownMenu() const { return ownMenu_; }

    // One frame of every layer, as the timer does it.
    void advance();
    // Frames the timer stepped, and those it stepped without drawing because it fell behind.
    qint64 droppedFrames() const { return dropped_; }
    qint64 framesStepped() const { return stepped_; }

signals:
    void loadFailed(QString message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Layer;
    void tick();
    void schedule();
    Layer* mainLayer() const;
    // Widget pixels and stage pixels of the main movie.
    double stageScale() const;
    QPointF toStage(const QPointF& pos) const;
    QPointF fromStage(const QPointF& at) const;
    // After the movie saw an event: its sounds, the picture, the cursor, the timer.
    void afterInput();

    std::map<int, std::unique_ptr<Layer>> layers_;
    QString basePath_;
    bool loop_ = true;
    bool ownMenu_ = true;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 framesDue_ = 0;
    qint64 dropped_ = 0;
    qint64 stepped_ = 0;  // by the timer
};
