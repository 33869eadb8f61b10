#pragma once
// Reads a whole movie file (plain, zlib or LZMA) into a Movie. Every failure, hostile input
// included, ends as an error message for the file; sizes are capped before anything is allocated.
#include "SwfTypes.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace swf {

struct ParseLimits {
    qint64 maxUncompressed = 256ll << 20;  // whatever the header states
    int maxBitmapSide = 8192;
    qint64 maxBitmapBytes = 64ll << 20;  // decoded ARGB32
    // What the whole movie may hold: its file is small, what it unpacks into need not be.
    qint64 maxBitmapTotalBytes = 256ll << 20;  // decoded lossless bitmaps and alpha planes together
    int maxFrames = 65535;                     // in one timeline; a header cannot count more
    qint64 maxTags = 1000000;                  // sprites' tags included
    int maxSpriteNesting = 16;
};

struct ParseResult {
    std::shared_ptr<const Movie> movie;
    QString error;  // empty on success
};

class SwfParser {
public:
    static ParseResult parse(const QByteArray& file, const ParseLimits& limits = {});
    static ParseResult parseFile(const QString& path, const ParseLimits& limits = {});
    // The uncompressed body after the 8-byte header, or an error.
    static QByteArray decompress(const QByteArray& file, const ParseLimits& limits, QString* error);
};

}  // namespace swf
