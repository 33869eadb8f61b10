#include "reader/view/myWordControl.h"

#include "reader/core/clsStoryWord.h"
#include "reader/core/clsWord.h"
#include "reader/view/ctlSentence.h"

#include <QLabel>
#include <QVBoxLayout>

myWordControl::myWordControl(QWidget* parent)
    : QFrame(parent), english_(new QLabel(this)), phonetic_(new QLabel(this)), meaning_(new QLabel(this)) {
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("myWordControl { background: #fdfdf8; border: 1px solid #9aa7bd; border-radius: 4px; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(2);
    QFont bold = english_->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 1);
    english_->setFont(bold);
    QFont ipa(ctlSentence::phoneticFont);
    phonetic_->setFont(ipa);
    phonetic_->setStyleSheet(QStringLiteral("color: #0000ff;"));
    meaning_->setFont(QFont(QStringLiteral("WenQuanYi Micro Hei")));
    meaning_->setWordWrap(true);
    for (QLabel* label : {english_, phonetic_, meaning_}) layout->addWidget(label);
    hide();
}

void myWordControl::SetWord(clsStoryWord* word, qint16 rowIndex) {
    word_ = word;
    row_ = rowIndex;
    if (!word) {
        Clear();
        return;
    }
    english_->setText(word->English());
    phonetic_->setText(word->Word() ? word->Word()->sAbc : QString());
    meaning_->setText(word->FirstChinese(false));
    adjustSize();
}

void myWordControl::Clear() {
    word_ = nullptr;
    row_ = 0;
    for (QLabel* label : {english_, phonetic_, meaning_}) label->clear();
}

QString myWordControl::text() const { return english_->text(); }
