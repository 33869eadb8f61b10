// The parser's reading of the shared movies against their recorded parse results.
#include "AstJson.h"
#include "SwfParser.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// SHARED_DATA_DIR is supplied by the build as a string literal and joined to "/swf" at compile
// time.
QString dataDir() { return QStringLiteral(SHARED_DATA_DIR "/swf"); }

// The first place where two JSON values differ, as a path; empty when they are equal.
QString firstDifference(const QJsonValue& want, const QJsonValue& got, const QString& path) {
    // Paths read like "movie.tags[2].id". Types are compared first, so the checks below can assume
    // both sides match.
    if (want.type() != got.type()) return path + QStringLiteral(": type differs");
    if (want.isObject()) {
        const QJsonObject a = want.toObject(), b = got.toObject();
        for (auto it = a.begin(); it != a.end(); ++it) {
            // Keys wanted but absent are reported before extra keys in got.
            if (!b.contains(it.key())) return path + "." + it.key() + ": missing";
            const QString d = firstDifference(it.value(), b.value(it.key()), path + "." + it.key());
            if (!d.isEmpty()) return d;
        }
        for (auto it = b.begin(); it != b.end(); ++it)
            if (!a.contains(it.key())) return path + "." + it.key() + ": unexpected";
        return {};
    }
    if (want.isArray()) {
        const QJsonArray a = want.toArray(), b = got.toArray();
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
            const QString d = firstDifference(a[i], b[i], QStringLiteral("%1[%2]").arg(path).arg(i));
            if (!d.isEmpty()) return d;
        }
        // Elements are compared over the shorter length first, so a mismatch inside is named ahead
        // of a length difference.
        if (a.size() != b.size()) return QStringLiteral("%1: %2 items, got %3").arg(path).arg(a.size()).arg(b.size());
        return {};
    }
    if (want != got)
        return path + ": want " + QJsonDocument(QJsonArray{want}).toJson(QJsonDocument::Compact) + " got " +
               QJsonDocument(QJsonArray{got}).toJson(QJsonDocument::Compact);
    return {};
}

TEST(SharedDataAst, everyRecordedParseResultMatches) {
    const QStringList names = QDir(dataDir()).entryList({QStringLiteral("*.ast.json")});
    // Skips instead of failing when no recorded results are present.
    if (names.isEmpty()) GTEST_SKIP() << "shared data missing: " << dataDir().toStdString();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dataDir() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QJsonObject want = QJsonDocument::fromJson(f.readAll()).object();
        // Each name.ast.json is checked against name.swf in the same directory.
        const swf::ParseResult got = swf::SwfParser::parseFile(dataDir() + "/" + QString(name).replace(".ast.json", ".swf"));
        ASSERT_TRUE(got.movie) << got.error.toStdString();
        // Comparing with "" puts the first differing path in the failure message.
        EXPECT_EQ(firstDifference(want, swf::AstJson::movie(*got.movie), QStringLiteral("movie")).toStdString(), "");
    }
}

}  // namespace
