/*
 * A dialog that pairs two font controls, each with a fixed-size preview label. A Change signal
 * from either control redraws only its own preview as a pixmap. Callers seed the controls with
 * SetChineseFont and SetEnglishFont, run the dialog, read bOk and then the getters. The controls
 * hold all font state; the dialog keeps no copy.
 */
#include "shared/controls/frmFontSelect.h"

#include "shared/controls/ChineseFont.h"
#include "shared/controls/myFontControl.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kChineseSample = QStringLiteral("Chinese Font 字体");
const QString kEnglishSample = QStringLiteral("English Font");
}  // namespace

// CustomizeWindowHint with only WindowTitleHint shows a title bar without the usual window
// buttons.
frmFontSelect::frmFontSelect(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      chinese_(new myFontControl),
      english_(new myFontControl),
      chinesePreview_(new QLabel),
      englishPreview_(new QLabel) {
    setWindowTitle(QStringLiteral("Fonts"));
    setModal(true);
    setFont(chineseFont(font()));

    auto* layout = new QVBoxLayout(this);
    const auto frame = [&](const QString& title, myFontControl* control, QLabel* area) {
        auto* box = new QGroupBox(title);
        auto* inner = new QVBoxLayout(box);
        // The fixed size matters because preview paints a pixmap of exactly this size.
        area->setFixedSize(420, 60);
        area->setFrameShape(QFrame::StyledPanel);
        inner->addWidget(control);
        inner->addWidget(area);
        layout->addWidget(box);
    };
    frame(QStringLiteral("中文字体"), chinese_, chinesePreview_);
    frame(QStringLiteral("英文字体"), english_, englishPreview_);

    auto* ok = new QPushButton(QStringLiteral("Ok"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // bOk is set before accept or reject, so a caller that reads it after exec sees which button
    // ended the dialog.
    connect(ok, &QPushButton::clicked, this, [this] {
        bOk = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        bOk = false;
        reject();
    });
    connect(chinese_, &myFontControl::Change, this, [this] { preview(chinesePreview_, chinese_, kChineseSample); });
    connect(english_, &myFontControl::Change, this, [this] { preview(englishPreview_, english_, kEnglishSample); });
    // These calls draw the controls' starting fonts before any Change arrives.
    preview(chinesePreview_, chinese_, kChineseSample);
    preview(englishPreview_, english_, kEnglishSample);
}

void frmFontSelect::preview(QLabel* area, const myFontControl* control, const QString& text) {
    QFont font;
    // Chinese glyphs that the chosen font lacks come from a font that has them.
    font.setFamilies(QStringList{control->FontName(), QStringLiteral("WenQuanYi Micro Hei")});
    // A size of 0 or less keeps QFont's default point size.
    if (control->FontSize() > 0) font.setPointSize(control->FontSize());
    font.setBold(control->Bold());
    font.setUnderline(control->UnderLine());
    QPixmap picture(area->size());
    picture.fill(area->palette().color(QPalette::Window));
    QPainter painter(&picture);
    painter.setFont(font);
    // 100 twips from the top left corner
    const int margin = area->logicalDpiX() * 100 / 1440;
    painter.drawText(margin, margin + painter.fontMetrics().ascent(), text);
    painter.end();
    area->setPixmap(picture);
}

void frmFontSelect::SetChineseFont(const QString& sFont, int iSize) {
    chinese_->setFontName(sFont);
    chinese_->setFontSize(qint16(iSize));
}

void frmFontSelect::SetEnglishFont(const QString& sFont, int iSize) {
    english_->setFontName(sFont);
    english_->setFontSize(qint16(iSize));
}

// The getters read the controls directly, so they reflect edits even after Cancel; callers check
// bOk first.
QString frmFontSelect::sChineseFontName() const { return chinese_->FontName(); }
int frmFontSelect::iChineseFontSize() const { return chinese_->FontSize(); }
QString frmFontSelect::sEnglishFontName() const { return english_->FontName(); }
int frmFontSelect::iEnglishFontSize() const { return english_->FontSize(); }
