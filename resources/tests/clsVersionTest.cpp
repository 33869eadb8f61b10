/*
 * Checks the resource library through its public calls: the version text, the size, format and
 * content of each bitmap, the sixteen icons, FillBMP on labels, plain widgets and non-widgets, and
 * both file writers. Failure cases check that sError is set and that a label, palette or file
 * already there stays unchanged. Bitmaps are compared by pixels after conversion to RGB888.
 */
#include "resources/Resources.h"
#include "resources/clsVersion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

using Tamsin::clsVersion;

namespace {

// Compared as exact text with sError after a refused file name.
const QString kBadName = QStringLiteral("错误的文件名称");

struct Picture {
    int number;
    QSize size;
};
const Picture kPictures[] = {{1000, {1200, 40}}, {1001, {800, 150}}, {1002, {800, 150}}};
// Numbers outside the bitmap table, including the icon numbers 1 and 16 and the negative of a
// valid one.
const int kNotBitmaps[] = {0, 1, 16, 999, 1003, -1000};

// Samples every second pixel in both directions, a quarter of the image; more than 20 distinct
// colours tells a drawing apart from a plain fill.
int colourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    return int(colours.size());
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

TEST(TamsinVersion, VersionTextAndNoVersionMatches) {
    clsVersion version;
    // The expected text follows from the version macros the build defines, with the digits written
    // one after another.
    EXPECT_EQ(version.sCurVersion(), QStringLiteral("100"));
    // The library's own version text is among the inputs, yet no match is expected.
    for (const QString& other : {version.sCurVersion(), QString(), QStringLiteral("1.0.0"), QStringLiteral("101")})
        EXPECT_FALSE(version.bMatchVersion(other)) << other.toStdString();
}

TEST(TamsinPictures, EachBitmapIsA24BitDrawingOfItsSize) {
    QSet<qint64> seen;
    for (const Picture& p : kPictures) {
        const QImage image = Tamsin::bitmap(p.number);
        ASSERT_FALSE(image.isNull()) << p.number;
        EXPECT_EQ(image.size(), p.size) << p.number;
        EXPECT_EQ(image.format(), QImage::Format_RGB888) << p.number;
        EXPECT_GT(colourCount(image), 20) << p.number << " is not a drawing";
        seen.insert(image.cacheKey());
        const QImage again = Tamsin::bitmap(p.number);
        // Rendering the same SVG at the same size must give equal pixels on every call.
        EXPECT_EQ(again, image) << p.number << " is drawn the same each time";
    }
    EXPECT_NE(Tamsin::bitmap(1001), Tamsin::bitmap(1002));
    for (int number : kNotBitmaps) {
        QString error;
        EXPECT_TRUE(Tamsin::bitmap(number, &error).isNull()) << number;
        // Each failure's text must name the number asked for.
        EXPECT_TRUE(error.contains(QString::number(number))) << error.toStdString();
    }
}

TEST(TamsinPictures, SixteenDistinctIcons) {
    QSet<QByteArray> drawings;
    for (int number = 1; number <= 16; ++number) {
        const QIcon icon = Tamsin::icon(number);
        ASSERT_FALSE(icon.isNull()) << number;
        // icon() adds a pixmap at 32 × 32, so that size is listed exactly.
        EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32))) << number;
        // Converted to non-premultiplied ARGB32 so that qAlpha reads plain alpha values.
        const QImage image = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(32, 32)) << number;
        int opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) opaque += qAlpha(image.pixel(x, y)) > 0;
        // Of the 1024 pixels, more than 100 must be drawn on and at least one must stay fully
        // transparent.
        EXPECT_GT(opaque, 100) << number << " is nearly empty";
        EXPECT_LT(opaque, 32 * 32) << number << " has no transparent corner";
        // The raw pixel bytes serve as the key, so two identical drawings count once and the size
        // check below fails.
        drawings.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes())));
    }
    EXPECT_EQ(drawings.size(), 16);
    EXPECT_TRUE(Tamsin::icon(0).isNull());
    EXPECT_TRUE(Tamsin::icon(17).isNull());
}

TEST(TamsinFillBMP, FillsALabelOrAWidgetBackground) {
    clsVersion version;
    for (const Picture& p : kPictures) {
        QLabel label;
        version.FillBMP(&label, p.number);
        EXPECT_TRUE(version.sError().isEmpty()) << version.sError().toStdString();
        EXPECT_EQ(label.pixmap().toImage().convertToFormat(QImage::Format_RGB888), Tamsin::bitmap(p.number));

        QWidget widget;
        version.FillBMP(&widget, p.number);
        EXPECT_TRUE(version.sError().isEmpty());
        EXPECT_TRUE(widget.autoFillBackground());
        EXPECT_EQ(widget.palette().brush(QPalette::Window).texture().size(), p.size);
    }
}

TEST(TamsinFillBMP, AFailureLeavesThePictureAndSaysWhy) {
    clsVersion version;
    QLabel label;
    version.FillBMP(&label, 1001);
    // The cache key changes when the label gets a new pixmap, so an equal key shows nothing was
    // replaced.
    const qint64 shown = label.pixmap().cacheKey();
    for (int number : kNotBitmaps) {
        version.FillBMP(&label, number);
        EXPECT_FALSE(version.sError().isEmpty()) << number;
        EXPECT_EQ(label.pixmap().cacheKey(), shown) << number;
    }
    QWidget widget;
    const QPalette before = widget.palette();
    // 7 is an icon number, not a bitmap, so the widget's palette must stay as it was.
    version.FillBMP(&widget, 7);
    EXPECT_FALSE(version.sError().isEmpty());
    EXPECT_EQ(widget.palette(), before);

    QObject notAWidget;
    version.FillBMP(&notAWidget, 1000);
    EXPECT_FALSE(version.sError().isEmpty());
    version.FillBMP(nullptr, 1000);
    EXPECT_FALSE(version.sError().isEmpty());

    version.FillBMP(&label, 1000);  // the next operation starts with no error
    EXPECT_TRUE(version.sError().isEmpty());
}

TEST(TamsinPutBMP, WritesA24BitBitmapFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    clsVersion version;
    for (const Picture& p : kPictures) {
        const QString path = dir.filePath(QStringLiteral("%1.bmp").arg(p.number));
        // A file already in place shows that the writer replaces it.
        ASSERT_TRUE(writeFile(path, "an older file"));
        ASSERT_TRUE(version.PutBMPSourceToFile(p.number, path)) << version.sError().toStdString();
        EXPECT_TRUE(version.sError().isEmpty());
        const QByteArray bytes = readAll(path);
        // 54 bytes is the 14-byte file header plus the 40-byte info header that come before the
        // pixels.
        ASSERT_GT(bytes.size(), 54);
        EXPECT_EQ(bytes.left(2), QByteArray("BM"));
        // Width at offset 18, height at 22 and bits per pixel at 28 are the info header's
        // little-endian fields.
        EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 18), p.size.width());
        EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 22), p.size.height());
        EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 24) << "bits per pixel";
        EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB888), Tamsin::bitmap(p.number));
    }
}

TEST(TamsinPutBMP, FailuresKeepThePreviousFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    clsVersion version;
    const QString existing = dir.filePath(QStringLiteral("kept.bmp"));
    ASSERT_TRUE(writeFile(existing, "the previous good copy"));

    // 1003 has no bitmap, so nothing is written and the old contents stay.
    EXPECT_FALSE(version.PutBMPSourceToFile(1003, existing));
    EXPECT_TRUE(version.sError().contains(QStringLiteral("1003")));
    EXPECT_EQ(readAll(existing), QByteArray("the previous good copy"));

    // Opening a folder for writing fails, and the folder is still there.
    EXPECT_FALSE(version.PutBMPSourceToFile(1000, dir.path()));  // a folder, not a file
    EXPECT_FALSE(version.sError().isEmpty());
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());

    EXPECT_FALSE(version.PutBMPSourceToFile(1000, dir.filePath(QStringLiteral("no/such/folder/x.bmp"))));
    EXPECT_FALSE(version.sError().isEmpty());
    // The path is absolute, so it passes the name check and the error comes from opening the file
    // instead.
    EXPECT_NE(version.sError(), kBadName);
}

TEST(TamsinPutBMP, RelativeNamesAreRefusedBeforeAnyResource) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    // With the empty temporary folder current, a file written under any relative name would show
    // up there.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    clsVersion version;
    // Drive-letter, home-relative and empty names are all refused too, because only a leading
    // slash is accepted.
    const QString names[] = {QStringLiteral("picture.bmp"), QStringLiteral("./picture.bmp"),
                             QStringLiteral("C:/picture.bmp"), QStringLiteral("c:\\picture.bmp"),
                             QStringLiteral("~/picture.bmp"), QString()};
    for (const QString& name : names) {
        for (int number : {1000, 1003}) {  // a good and a missing resource: the name decides first
            EXPECT_FALSE(version.PutBMPSourceToFile(number, name)) << name.toStdString();
            EXPECT_EQ(version.sError(), kBadName) << name.toStdString();
            EXPECT_FALSE(version.PutJPGSourceToFile(number, name)) << name.toStdString();
            EXPECT_EQ(version.sError(), kBadName) << name.toStdString();
        }
    }
    // The folder must still be empty, hidden entries included.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    QDir::setCurrent(previous);
}

TEST(TamsinPutJPG, NoRawResourceToWrite) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    clsVersion version;
    const QString path = dir.filePath(QStringLiteral("picture.jpg"));
    // A bitmap number and an icon number fail alike, and no file appears at the path.
    for (int number : {1000, 1001, 1}) {
        EXPECT_FALSE(version.PutJPGSourceToFile(number, path));
        EXPECT_TRUE(version.sError().contains(QString::number(number))) << version.sError().toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
}
