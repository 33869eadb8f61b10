// The drawing facade: measuring, cutting, framing, and a missing target.
#include "common/MessageBox.h"
#include "reader/view/PictureArea.h"
#include "reader/view/Twips.h"
#include "reader/view/clsStringPrint.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ViewFixture.h"

namespace {

// The fixture draws on a 600 by 200 pixel area in 12-point DejaVu Sans.
class Surface : public ::testing::Test {
protected:
    Surface() {
        area_.resize(600, 200);
        s_.setMyDevice(&area_);
        s_.setFontName(QStringLiteral("DejaVu Sans"));
        s_.setFontSize(12);
    }
    // The sum of single-character widths, as the surface measures.
    double charSum(const QString& text) {
        // The characters are measured one by one and added up. The tests below compare
        // whole-string widths against this sum.
        double sum = 0;
        for (QChar c : text) sum += s_.TextWidth(QString(c));
        return sum;
    }
    PictureArea area_;
    clsStringPrint s_;
};

}  // namespace

TEST_F(Surface, StringWidthIsTheSumOfCharactersPlus30CutAtTheSurfaceWidth) {
    // A string measures as its rounded character sum plus a fixed 30 twips, so an empty string
    // measures 30.
    EXPECT_EQ(s_.getStringWidth(QStringLiteral("Hello")), qRound(charSum(QStringLiteral("Hello"))) + 30);
    EXPECT_EQ(s_.getStringWidth(QString()), 30);
    const QString longer(300, u'x');
    const double one = s_.TextWidth(QStringLiteral("x"));
    // 300 x's are wider than the surface, so only the whole x's that fit are counted. The expected
    // width is that count times one x, plus 30, within 2 twips.
    const int fitting = int(s_.Width() / one);
    EXPECT_NEAR(s_.getStringWidth(longer), fitting * one + 30, 2);
    // The surface's width is its pixel width converted to twips and rounded.
    EXPECT_EQ(s_.Width(), qRound(twips::fromPixels(600, &area_)));
}

TEST_F(Surface, PrintingReturnsMeasuredSizesAndCutsToTheWidth) {
    qint16 w = 0, h = 0;
    // Printing reports the same width as getStringWidth. The height is 1.1 times the height of one
    // Chinese character, whatever the text is.
    s_.PrintStringToRech(false, 0, 0, QStringLiteral("abc"), w, h, true);
    EXPECT_EQ(w, qRound(charSum(QStringLiteral("abc"))) + 30);
    EXPECT_EQ(h, qRound(1.1 * s_.TextHeight(QStringLiteral("张"))));

    // A narrow width keeps only the characters that fit: the ink stops short.
    area_.clearDrawing();
    // The width passed in is that of three W's, and ten are printed into it. The rightmost inked
    // pixel must lie no further than the 30-twip margin plus that width. It must also lie beyond
    // the margin plus half of it, which shows the kept characters were drawn.
    const double narrow = charSum(QStringLiteral("WWW"));
    qint16 cut = qint16(narrow), hh = 0;
    s_.PrintStringToRech(false, 0, 0, QStringLiteral("WWWWWWWWWW"), cut, hh, true);
    const QImage image = area_.image();
    int rightmost = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (anyInk(QColor(image.pixel(x, y)))) rightmost = x;
    EXPECT_LE(rightmost, twips::toPixels(30 + narrow, &area_) + 1);
    EXPECT_GT(rightmost, twips::toPixels(30 + narrow / 2, &area_));
}

TEST_F(Surface, AnEmptyTextWithAFrameDrawsOnlyTheFrame) {
    // The frame is 1500 by 600 twips with its corner at 300, 300. Ink is checked at the middle of
    // its top, left and right edges.
    qint16 w = 1500, h = 600;
    s_.PrintStringToRech(true, 300, 300, QString(), w, h, true);
    const QImage image = area_.image();
    const int left = twips::toPixels(300, &area_), top = twips::toPixels(300, &area_);
    const int right = twips::toPixels(1800, &area_), bottom = twips::toPixels(900, &area_);
    EXPECT_TRUE(anyInk(QColor(image.pixel((left + right) / 2, top))));
    EXPECT_TRUE(anyInk(QColor(image.pixel(left, (top + bottom) / 2))));
    EXPECT_TRUE(anyInk(QColor(image.pixel(right, (top + bottom) / 2))));
    // Three pixels in from the frame on every side the area must hold no ink row. A first value of
    // -1 means none was found.
    const auto inside = inkRows(image.copy(left + 3, top + 3, right - left - 6, bottom - top - 6), 0, 1000, anyInk);
    EXPECT_EQ(inside.first, -1);
}

// With neither a device nor a printer, every measure and size reads 0 and printing reports no
// width. The font name reads its default.
TEST(clsStringPrint, WithoutTargetsEverythingIsQuietAndFontNameIsArial) {
    clsStringPrint s;
    s.setMyPrinter(nullptr);
    EXPECT_EQ(s.FontName(), QStringLiteral("Arial"));
    EXPECT_EQ(s.getStringWidth(QStringLiteral("abc")), 0);
    EXPECT_EQ(s.TextWidth(QStringLiteral("abc")), 0);
    qint16 w = 0, h = 0;
    s.PrintStringToRech(true, 0, 0, QStringLiteral("abc"), w, h, true);
    EXPECT_EQ(w, 0);
    s.setbToPrinter(true);
    EXPECT_EQ(s.Width(), 0);
    EXPECT_EQ(s.Height(), 0);
    EXPECT_EQ(s.PageSize(), 0);
    EXPECT_EQ(s.Orientation(), 0);

    // Fonts still reach the screen device while the printer is the active target.
    PictureArea area;
    area.resize(200, 100);
    s.setMyDevice(&area);
    s.setFontName(QStringLiteral("DejaVu Sans"));
    s.setbToPrinter(false);
    EXPECT_EQ(s.FontName(), QStringLiteral("DejaVu Sans"));
}

TEST(clsStringPrint, PaperSizeAndOrientationResizeTheScreenPage) {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("x.pdf")));
    PictureArea page;
    clsStringPrint s;
    s.setMyPrinter(&printer);
    s.setMyDevice(&page);
    // Paper size 9 gives a portrait page about 11906 twips wide. Orientation 2 turns the screen
    // page to landscape, and the printer's width then reads 16838, A4's long side, within 20.
    s.setPageSize(9);
    EXPECT_EQ(s.PageSize(), 9);
    EXPECT_EQ(s.Orientation(), 1);
    EXPECT_NEAR(twips::fromPixels(page.width(), &page), 11906, 20);  // A4
    s.setOrientation(2);
    EXPECT_EQ(s.Orientation(), 2);
    EXPECT_GT(page.width(), page.height());
    s.setbToPrinter(true);
    EXPECT_NEAR(s.Width(), 16838, 20);

    common::RecordingPresenter messages;
    // A size the printer does not take is reported once, with the bilingual message.
    s.setPageSize(-5);  // no such paper
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Printer pagesize Set Error.打印机设置错误。")});
}

TEST(clsStringPrint, APrinterThatCannotBeOpenedIsSaidOnceAndDrawsNothing) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the PDF cannot be written. Starting a page and drawing a line
    // both try the printer, yet only one message appears and printerFailed stays set.
    printer.setOutputFileName(QStringLiteral("/nonexistent-folder/book.pdf"));
    clsStringPrint s;
    s.setMyPrinter(&printer);
    s.setbToPrinter(true);
    common::RecordingPresenter messages;
    s.NewPage();
    s.DrawLine(0, 0, 100, 100);
    EXPECT_TRUE(s.printerFailed());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Printer can not be opened.打印机无法打开。")});
}
