// Stands in for the SWF playback widget until the real one is merged: it reads a movie's frame
// count and steps through its frames without drawing them.
#include "SwfPlayerWidget.h"

#include <QFile>
#include <QPainter>
#include <QtEndian>

namespace {

// The frame count of an uncompressed or zlib-compressed movie; 0 when it cannot be read.
int frameCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    QByteArray data = file.readAll();
    if (data.size() < 8) return 0;
    const QByteArray signature = data.left(3);
    if (signature == "CWS") {
        QByteArray prefixed(4, '\0');
        qToBigEndian(quint32(qFromLittleEndian<quint32>(data.constData() + 4) - 8), prefixed.data());
        data = data.left(8) + qUncompress(prefixed + data.mid(8));
    } else if (signature != "FWS") {
        return 0;
    }
    if (data.size() < 9) return 0;
    const int bits = quint8(data[8]) >> 3;
    const int rectBytes = (5 + 4 * bits + 7) / 8;
    const qsizetype at = 8 + rectBytes + 2;
    if (data.size() < at + 2) return 0;
    return qFromLittleEndian<quint16>(data.constData() + at);
}

}  // namespace

SwfPlayerWidget::SwfPlayerWidget(QWidget* parent) : QWidget(parent) {}

void SwfPlayerWidget::setMovie(const QString& path) {
    movie_ = path;
    frames_ = path.isEmpty() ? 0 : frameCount(path);
    current_ = frames_ > 0 ? 1 : 0;
    if (!path.isEmpty() && frames_ == 0) emit loadFailed(path);
    update();
}

QString SwfPlayerWidget::movie() const { return movie_; }

void SwfPlayerWidget::loadMovie(int layer, const QString& path) {
    if (layer == 0 || path.isEmpty()) setMovie(path);
}

QString SwfPlayerWidget::basePath() const { return basePath_; }
void SwfPlayerWidget::setBasePath(const QString& path) { basePath_ = path; }
void SwfPlayerWidget::play() { playing_ = frames_ > 0; }
void SwfPlayerWidget::stop() { playing_ = false; }
void SwfPlayerWidget::stopPlaying() { playing_ = false; }
void SwfPlayerWidget::goToFrame(int frame) {
    if (frames_ > 0) current_ = std::clamp(frame, 1, frames_);
}
int SwfPlayerWidget::currentFrame() const { return current_; }
bool SwfPlayerWidget::isPlaying() const { return playing_; }
bool SwfPlayerWidget::playingFlag() const { return playing_; }
int SwfPlayerWidget::frameNumber() const { return current_; }
bool SwfPlayerWidget::loop() const { return loop_; }
void SwfPlayerWidget::setLoop(bool on) { loop_ = on; }
void SwfPlayerWidget::setOwnMenu(bool on) { setContextMenuPolicy(on ? Qt::DefaultContextMenu : Qt::NoContextMenu); }

void SwfPlayerWidget::advance() {
    if (!playing_) return;
    if (current_ < frames_) ++current_;
    else if (loop_) current_ = 1;
    else playing_ = false;
}

void SwfPlayerWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
