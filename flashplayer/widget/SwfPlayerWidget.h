#pragma once
// The SWF playback widget with the control operations the player uses.
#include <QString>
#include <QWidget>

class SwfPlayerWidget : public QWidget {
    Q_OBJECT
public:
    explicit SwfPlayerWidget(QWidget* parent = nullptr);

    void setMovie(const QString& path);
    QString movie() const;
    void loadMovie(int layer, const QString& path);
    QString basePath() const;
    void setBasePath(const QString&);
    void play();
    void stop();
    void stopPlaying();
    void goToFrame(int frame);
    int currentFrame() const;
    bool isPlaying() const;
    bool playingFlag() const;
    int frameNumber() const;
    bool loop() const;
    void setLoop(bool);
    void setOwnMenu(bool on);
    // One frame on, as the widget's own timer does at the movie's frame rate.
    void advance();

signals:
    void loadFailed(QString);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString movie_, basePath_;
    int frames_ = 0;   // in the movie
    int current_ = 0;  // 1-based while a movie is loaded
    bool playing_ = false, loop_ = true;
};
