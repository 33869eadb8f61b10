/*
 * Puts a caption, an editable list of the installed font families (sorted without regard to case),
 * an editable size list and bold and underline boxes in one row with no margins. Change is
 * connected to text changes in both lists and to clicks on both boxes. An event filter on the two
 * line edits and the two boxes also emits Change on every key release, so one user action can
 * raise it more than once. The getters read straight from the widgets, and no value is cached.
 */
#include "shared/controls/myFontControl.h"

#include "shared/controls/ChineseFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

myFontControl::myFontControl(QWidget* parent)
    : QWidget(parent),
      caption_(new QLabel(QStringLiteral("字体"), this)),
      names_(new QComboBox(this)),
      sizes_(new QComboBox(this)),
      bold_(new QCheckBox(QStringLiteral("粗体"), this)),
      underLine_(new QCheckBox(QStringLiteral("下划线"), this)) {
    setFont(chineseFont(font()));
    names_->setEditable(true);  // a name that is not installed still shows
    // NoInsert keeps a typed name from being added to the list.
    names_->setInsertPolicy(QComboBox::NoInsert);
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    names_->addItems(families);
    names_->setToolTip(QStringLiteral("Font Name - 字体名称"));
    names_->setMinimumContentsLength(16);
    names_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    sizes_->setEditable(true);
    sizes_->addItems({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("12"),
                      QStringLiteral("14"), QStringLiteral("16")});
    sizes_->setToolTip(QStringLiteral("Font Size -  字体大小"));
    bold_->setToolTip(QStringLiteral("Font Bold - 粗体"));
    underLine_->setToolTip(QStringLiteral("Font UnderLine - 下划线"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(caption_);
    row->addWidget(names_, 1);
    row->addWidget(sizes_);
    row->addWidget(bold_);
    row->addWidget(underLine_);

    // The defaults are set before the connects below, so setting them raises no Change. Index 2 of
    // the sizes is "10".
    setFontName(QStringLiteral("ms sans serif"));
    sizes_->setCurrentIndex(2);

    connect(names_, &QComboBox::currentTextChanged, this, &myFontControl::Change);
    connect(sizes_, &QComboBox::currentTextChanged, this, &myFontControl::Change);
    connect(bold_, &QCheckBox::clicked, this, &myFontControl::Change);
    connect(underLine_, &QCheckBox::clicked, this, &myFontControl::Change);
    for (QWidget* part : {static_cast<QWidget*>(names_->lineEdit()), static_cast<QWidget*>(sizes_->lineEdit()),
                          static_cast<QWidget*>(bold_), static_cast<QWidget*>(underLine_)})
        part->installEventFilter(this);
}

// Any key release emits Change, even one that changes nothing. The base result is returned, so the
// key still reaches the widget.
bool myFontControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) emit Change();
    return QWidget::eventFilter(watched, event);
}

QString myFontControl::FontName() const { return names_->currentText(); }

void myFontControl::setFontName(const QString& name) { names_->setCurrentText(name); }

// toInt gives 0 for text that is not a number. The clamp fits the value into qint16, so "-3" gives
// 0 and "40000" gives 32767.
qint16 myFontControl::FontSize() const {
    const int size = sizes_->currentText().toInt();
    return qint16(std::clamp(size, 0, 32767));
}

// This sets the edit text, so a size that is not in the list still shows.
void myFontControl::setFontSize(qint16 size) { sizes_->setCurrentText(QString::number(size)); }

bool myFontControl::Bold() const { return bold_->isChecked(); }

void myFontControl::setBold(bool bold) { bold_->setChecked(bold); }

bool myFontControl::UnderLine() const { return underLine_->isChecked(); }

void myFontControl::setUnderLine(bool underLine) { underLine_->setChecked(underLine); }
