/*
 * Plays a parsed movie without a window: a Timeline that forwards traces is advanced up to a
 * requested frame count, one scripted input step runs after each frame once events are fed, and a
 * Renderer built on first use draws the root clip.
 */
#include "MoviePlay.h"

#include "ShapeHitTest.h"
#include "SwfParser.h"

#include <algorithm>

namespace swf {

std::unique_ptr<MoviePlay> MoviePlay::open(const QString& path, QString* error,
                                           std::function<void(const QString&)> trace) {
    const ParseResult r = SwfParser::parseFile(path);
    if (!r.movie) {
        if (error) *error = r.error;
        return nullptr;
    }
    return std::unique_ptr<MoviePlay>(new MoviePlay(r.movie, std::move(trace)));
}

MoviePlay::MoviePlay(std::shared_ptr<const Movie> movie, std::function<void(const QString&)> trace)
    : movie_(movie), timeline_(std::move(movie), std::move(trace)) {}

bool MoviePlay::validPictureSize(const QSize& size) {
    return !size.isEmpty() && size.width() <= kMaxPictureSide && size.height() <= kMaxPictureSide;
}

void MoviePlay::playTo(int frames) {
    // played_ starts at 1 and the target is capped at kMaxFrames; a target at or below played_
    // plays nothing, since there is no rewinding.
    for (; played_ < std::min(frames, kMaxFrames); ++played_) {
        timeline_.advance();
        if (input_ && !events_.atEnd()) events_.playStep(*input_);
    }
}

void MoviePlay::feed(InputScript events) {
    events_ = std::move(events);
    // Input is created once; later feeds only replace the script.
    if (!input_) input_ = std::make_unique<Input>(timeline_, std::make_unique<ShapeHitTest>());
}

QImage MoviePlay::picture(const QSize& size) {
    const Rect& s = movie_->header.frameSize;
    // The frame size is in twips, so it is divided by 20: a 11000-wide stage gives 550 pixels.
    const QSize at = size.isEmpty() ? QSize((s.xMax - s.xMin) / 20, (s.yMax - s.yMin) / 20) : size;
    if (!validPictureSize(at)) return {};
    if (!renderer_) renderer_ = std::make_unique<Renderer>(movie_);
    return renderer_->renderImage(timeline_.root(), at);
}

}  // namespace swf
