#pragma once
// "使用词典查询单词": looks a word up in the dictionary again; on OK the caller writes the
// queried word (`Word`) over the document's meanings of that word.
#include "reader/view/CardDialog.h"

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class clsDocument;
class clsWord;
class clsWordCollection;

class DictionaryQueryDialog : public CardDialog {
    Q_OBJECT
public:
    explicit DictionaryQueryDialog(clsDocument* document, QWidget* parent = nullptr);
    ~DictionaryQueryDialog() override;

    // The word as the text writes it, the dialog's title.
    void setTitle(const QString& english);
    QString title() const;
    // The meanings the word has now, one line each.
    void setCurrentMeanings(const QStringList& lines);

    bool bOk() const { return result() == Accepted; }
    // The word the last query made; null before any.
    const std::shared_ptr<clsWord>& Word() const { return word_; }

    void query();
    QString note() const;

private:
    void confirm();
    void chineseToEnglish();
    bool eventFilter(QObject* watched, QEvent* event) override;

    clsDocument* document_;
    QLabel* title_;
    QListWidget* current_;
    QLineEdit* queryBox_;
    QListWidget* results_;
    QLabel* note_;
    std::shared_ptr<clsWord> word_;
    std::unique_ptr<clsWordCollection> collection_;
};
