#pragma once
// A movie played headless: parsed, stepped frame by frame without waiting, drawn on demand.
#include "Input.h"
#include "InputScript.h"
#include "Renderer.h"
#include "Timeline.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace swf {

class MoviePlay {
public:
    static constexpr int kMaxFrames = 100000;
    static constexpr int kMaxPictureSide = 8192;
    // Null with `error` set when the movie cannot be read. `trace` takes what the movie traces.
    static std::unique_ptr<MoviePlay> open(const QString& path, QString* error,
                                           std::function<void(const QString&)> trace = {});
    static bool validPictureSize(const QSize& size);

    Timeline& timeline() { return timeline_; }
    // Frames played so far; the first frame is played on opening.
    int framesPlayed() const { return played_; }
    void playTo(int frames);
    // Mouse and key events fed between frames, a step after each frame played from now on.
    void feed(InputScript events);
    // The stage at `size`, or at the stage's own size when `size` is empty; null if neither has a size.
    QImage picture(const QSize& size = {});

private:
    MoviePlay(std::shared_ptr<const Movie> movie, std::function<void(const QString&)> trace);
    std::shared_ptr<const Movie> movie_;
    Timeline timeline_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Input> input_;
    InputScript events_;
    int played_ = 1;
};

}  // namespace swf
