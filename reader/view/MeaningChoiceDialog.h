#pragma once
// "解释选择": what to do with the meaning clicked on the word card: show it for this
// occurrence, for every occurrence, or delete it (only a meaning the user typed in).
#include "reader/view/CardDialog.h"

class QRadioButton;

class MeaningChoiceDialog : public CardDialog {
    Q_OBJECT
public:
    MeaningChoiceDialog(const QString& english, bool canDelete, QWidget* parent = nullptr);

    bool bOk() const { return result() == Accepted; }
    bool onlyThis() const;
    bool deleteIt() const;

private:
    QRadioButton* optThis_;
    QRadioButton* optAll_;
    QRadioButton* optDelete_;
};
