/*
 * Turns a movie file into a Movie. decompress checks the 8-byte header and yields the body. parse
 * then reads the frame rectangle, rate and count and hands the remaining bytes to TagParser, which
 * fills the movie. parseFile reads the file from disk after a size check. A ParseError, a
 * bad_alloc or a decompress error ends as ParseResult.error with no movie.
 */
#include "SwfParser.h"

#include "BitReader.h"
#include "parser/Decompress.h"
#include "parser/TagParser.h"

#include <QFile>
#include <QLoggingCategory>

namespace swf {

namespace {

Q_LOGGING_CATEGORY(lcParse, "flashplayer.swf.parse")

}  // namespace

QByteArray SwfParser::decompress(const QByteArray& file, const ParseLimits& limits, QString* error) {
    // The header is 3 signature bytes, a version byte and a 4-byte stated length.
    if (file.size() < 8) {
        *error = QStringLiteral("not a Flash movie: too short");
        return {};
    }
    const char sig = file[0];
    if (!((sig == 'F' || sig == 'C' || sig == 'Z') && file[1] == 'W' && file[2] == 'S')) {
        *error = QStringLiteral("not a Flash movie: unknown signature");
        return {};
    }
    // The stated length comes from bytes 4 to 7.
    BitReader h(file.constData() + 4, 4);
    const uint32_t stated = h.u32();
    // This is checked before any decompression, so a huge claimed length is refused before memory
    // is taken. A value under 8 would make the body length negative.
    if (stated < 8 || qint64(stated) > limits.maxUncompressed) {
        *error = QStringLiteral("stated length %1 is outside what is allowed").arg(stated);
        return {};
    }
    // The stated length counts the 8 header bytes, so a stated 1000 gives a body of 992.
    const qint64 body = qint64(stated) - 8;
    // A plain body is copied only as far as the file reaches. A short file passes here and is
    // caught by the End-tag check in parse.
    if (sig == 'F') return file.mid(8, qsizetype(std::min<qint64>(body, file.size() - 8)));
    // The zlib stream starts after the header, and `body` limits its inflated size.
    if (sig == 'C') return inflateCapped(file.constData() + 8, file.size() - 8, body, error);
    // Unlike zlib, the LZMA decoder is given the whole file, header included.
    return lzmaDecode(file, body, error);
}

ParseResult SwfParser::parse(const QByteArray& file, const ParseLimits& limits) {
    ParseResult result;
    QString error;
    const QByteArray body = decompress(file, limits, &error);
    // A non-empty error is the only failure signal from decompress.
    if (!error.isEmpty()) {
        result.error = error;
        return result;
    }
    auto movie = std::make_shared<Movie>();
    try {
        // The header fields come from the raw file, not from the body, because the header is never
        // compressed.
        movie->header.signature = file[0];
        movie->header.version = uint8_t(file[3]);
        movie->header.fileLength = BitReader(file.constData() + 4, 4).u32();
        BitReader r(body);
        TagParser p(*movie, limits);
        // The frame size etc. come before the tags.
        r.align();
        // The rectangle is bit-packed: a 5-bit width n, then four signed n-bit values. With n = 15
        // that is 5 + 60 = 65 bits, padded by the next align() to 9 bytes before the 16-bit rate.
        const int n = int(r.ubits(5));
        movie->header.frameSize.xMin = r.sbits(n);
        movie->header.frameSize.xMax = r.sbits(n);
        movie->header.frameSize.yMin = r.sbits(n);
        movie->header.frameSize.yMax = r.sbits(n);
        r.align();
        movie->header.frameRate = r.u16();
        movie->header.frameCount = r.u16();
        // Without its End tag the main timeline is complete only if the file holds all it says it has.
        const bool ended = p.parseTags(r, movie->tags, 0);
        // Example: with a stated length of 1000, a 900-byte body lacking an End tag is refused. A
        // body of the full 992 bytes is accepted without one.
        if (!ended && body.size() < qint64(movie->header.fileLength) - 8)
            throw ParseError("the file is cut short: data ends without an End tag");
    } catch (const ParseError& e) {
        result.error = QString::fromStdString(e.what());
        qCWarning(lcParse) << "movie refused:" << result.error;
        return result;
    } catch (const std::bad_alloc&) {
        result.error = QStringLiteral("not enough memory for this movie");
        return result;
    }
    result.movie = std::move(movie);
    return result;
}

ParseResult SwfParser::parseFile(const QString& path, const ParseLimits& limits) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {nullptr, QStringLiteral("cannot open %1: %2").arg(path, f.errorString())};
    // The file size is checked against the same cap before readAll pulls the file into memory.
    if (f.size() > limits.maxUncompressed) return {nullptr, QStringLiteral("%1 is too large").arg(path)};
    return parse(f.readAll(), limits);
}

}  // namespace swf
