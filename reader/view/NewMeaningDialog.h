#pragma once
// "用户输入新中文解释": the learner types a meaning of their own for the word.
#include "reader/view/CardDialog.h"

class LibraryObject;
class QLineEdit;
class QListWidget;
class QRadioButton;

class NewMeaningDialog : public CardDialog {
    Q_OBJECT
public:
    // `meanings`: the lines the card shows; `chineseLibrary` (may be null) gives the text's id.
    NewMeaningDialog(const QString& english, const QStringList& meanings, LibraryObject* chineseLibrary,
                     QWidget* parent = nullptr);

    bool bOk() const { return result() == Accepted; }
    QString value() const { return value_; }
    // The entered text's id in the Chinese library; 0 when the library lacks it.
    qint32 FixID() const { return fixId_; }
    bool onlyThis() const;

private:
    void add();

    LibraryObject* library_;
    QLineEdit* text_;
    QRadioButton* optThis_;
    QListWidget* list_;
    QString value_;
    qint32 fixId_ = 0;
};
