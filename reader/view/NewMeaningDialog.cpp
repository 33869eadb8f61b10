/*
 * Lets the learner type a new meaning. `add` trims the text, ignores an empty entry, turns away a
 * duplicate of a line the card already shows, then stores the text with its library id and
 * accepts. Callers read `value`, `FixID` and `onlyThis` after the dialog has been accepted.
 */
#include "reader/view/NewMeaningDialog.h"

#include "common/MessageBox.h"
#include "common/TextRules.h"
#include "dictserver/interface/LibraryObject.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

NewMeaningDialog::NewMeaningDialog(const QString& english, const QStringList& meanings, LibraryObject* chineseLibrary,
                                   QWidget* parent)
    : CardDialog(parent),
      library_(chineseLibrary),
      text_(new QLineEdit(this)),
      optThis_(new QRadioButton(QStringLiteral("只在当前位置有效"), this)),
      list_(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("用户输入新中文解释"));
    auto* title = new QLabel(english, this);
    title->setObjectName(QStringLiteral("title"));
    QFont big = title->font();
    big.setPointSize(12);
    title->setFont(big);
    title->setFrameShape(QFrame::StyledPanel);
    title->setAlignment(Qt::AlignCenter);
    title->setMinimumHeight(title->sizeHint().height() + 8);
    auto* optAll = new QRadioButton(QStringLiteral("更新所有的位置"), this);
    optThis_->setChecked(true);
    list_->addItems(meanings);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    auto* buttons = new QDialogButtonBox(this);
    // The accept-role button is connected to `add`, not to `accept`, so a rejected entry keeps the
    // dialog open.
    QPushButton* add = buttons->addButton(QStringLiteral("增加"), QDialogButtonBox::AcceptRole);
    add->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(add, &QPushButton::clicked, this, &NewMeaningDialog::add);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* options = new QHBoxLayout;
    options->addWidget(optThis_);
    options->addWidget(optAll);
    options->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("请输入新的中文解释"), this));
    layout->addWidget(text_);
    layout->addLayout(options);
    layout->addWidget(new QLabel(QStringLiteral("中文解释列表:"), this));
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    resize(360, 380);
    text_->setFocus();
}

bool NewMeaningDialog::onlyThis() const { return optThis_->isChecked(); }

void NewMeaningDialog::add() {
    const QString text = common::trimSpaces(text_->text());
    if (text.isEmpty()) return;
    for (int i = 0; i < list_->count(); ++i) {
        // The comparison is exact after trimming, so "猫" matches "猫" but not "猫 " typed with a
        // full-width space unless `trimSpaces` removes it.
        if (list_->item(i)->text() != text) continue;
        common::showMessage(QStringLiteral("New Value Have Existe."), common::MsgIcon::Information);
        text_->setFocus();
        return;
    }
    value_ = text;
    // Negative lookup results are clamped to 0, so a result of -1 gives 0; with no library the id
    // is also 0.
    fixId_ = library_ ? std::max<qint32>(0, library_->FindForFullMatch(text, true)) : 0;
    accept();
}
