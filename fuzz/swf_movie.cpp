// A movie file: parsed, dumped, played for a few frames, drawn small, its sounds decoded.
#include "AstJson.h"
#include "Renderer.h"
#include "SoundDecoder.h"
#include "SwfParser.h"
#include "Timeline.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstdlib>

// fontconfig keeps a few bytes of its configuration unreachable at exit; nothing of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static const bool ready = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
        return true;
    }();
    // Never destroyed: Qt's font caches stay reachable at exit instead of looking leaked.
    static const QGuiApplication* app = new QGuiApplication(argc, argv);
    if (!ready || !app) std::abort();

    const swf::ParseResult r = swf::SwfParser::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!r.movie) return 0;
    (void)swf::AstJson::movie(*r.movie);
    swf::Timeline timeline(r.movie);
    swf::Renderer renderer(r.movie);
    for (int i = 0; i < 3; ++i) {
        (void)renderer.renderImage(timeline.root(), QSize(48, 32));
        timeline.advance();
    }
    for (const auto& [id, character] : r.movie->characters) {
        if (const auto* s = std::get_if<std::shared_ptr<const swf::DefineSound>>(&character)) {
            QString error;
            (void)swf::SoundDecoder::decode(**s, &error);
        }
    }
    return 0;
}
