// swfframe FILE OUT.png [TICKS [WIDTHxHEIGHT]]: the picture after TICKS frames of playing (0: the first).
#include "Renderer.h"
#include "SwfParser.h"
#include "Timeline.h"

#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>

int main(int argc, char** argv) {
    // Keeps any platform the caller chose and falls back to offscreen, so no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        err << "usage: swfframe FILE OUT.png [TICKS [WIDTHxHEIGHT]]\n";
        return 2;
    }
    const swf::ParseResult r = swf::SwfParser::parseFile(args[1]);
    if (!r.movie) {
        err << args[1] << ": " << r.error << "\n";
        return 1;
    }
    swf::Timeline timeline(r.movie);
    const int frame = args.size() > 3 ? args[3].toInt() : 0;
    // The count is capped at 100000 ticks; a negative or unparsable count steps nothing and draws
    // the first frame.
    for (int i = 0; i < std::min(frame, 100000); ++i) timeline.advance();
    const swf::Rect& s = r.movie->header.frameSize;
    // frameSize is in twips, 20 per pixel: a stage of 0..11000 by 0..8000 gives 550×400.
    QSize size((s.xMax - s.xMin) / 20, (s.yMax - s.yMin) / 20);
    if (size.isEmpty()) size = QSize(550, 400);  // a stage without area: the default size of a new movie
    if (args.size() > 4) {
        const QStringList wh = args[4].split(u'x');
        // A value that does not split into two parts keeps the stage size; non-numbers parse as 0
        // and are rejected below.
        if (wh.size() == 2) size = QSize(wh[0].toInt(), wh[1].toInt());
    }
    if (size.isEmpty() || size.width() > 8192 || size.height() > 8192) {
        err << "size out of range\n";
        return 2;
    }
    swf::Renderer renderer(r.movie);
    if (!renderer.renderImage(timeline.root(), size).save(args[2])) {
        err << "cannot write " << args[2] << "\n";
        return 1;
    }
    return 0;
}
