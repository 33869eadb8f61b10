/*
 * Lays out the card's word above three exclusive radio buttons and an OK/Cancel pair wired
 * directly to accept and reject. After `exec`, the caller reads `onlyThis` and `deleteIt`; when
 * both are false, the "all occurrences" option was chosen.
 */
#include "reader/view/MeaningChoiceDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

MeaningChoiceDialog::MeaningChoiceDialog(const QString& english, bool canDelete, QWidget* parent)
    : CardDialog(parent),
      optThis_(new QRadioButton(QStringLiteral("只更新当前位置单词"), this)),
      optAll_(new QRadioButton(QStringLiteral("更新所有的位置的单词"), this)),
      optDelete_(new QRadioButton(QStringLiteral("删除(只对用户输入解释有效"), this)) {
    setWindowTitle(QStringLiteral("解释选择"));
    auto* title = new QLabel(english, this);
    title->setObjectName(QStringLiteral("title"));
    title->setFrameShape(QFrame::StyledPanel);
    title->setAlignment(Qt::AlignCenter);
    title->setMinimumHeight(title->sizeHint().height() + 8);
    optThis_->setChecked(true);
    // Delete can only be chosen when the caller allows it, and the current-position option starts
    // checked.
    optDelete_->setEnabled(canDelete);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    // All three buttons share the dialog as parent, which makes them one exclusive group.
    for (QRadioButton* option : {optThis_, optAll_, optDelete_}) layout->addWidget(option);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    setMinimumWidth(300);
}

bool MeaningChoiceDialog::onlyThis() const { return optThis_->isChecked(); }
bool MeaningChoiceDialog::deleteIt() const { return optDelete_->isChecked(); }
