#pragma once
// Chooses the Chinese and the English font of the page, each with a preview.
#include <QDialog>

class QLabel;
class myFontControl;

class frmFontSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmFontSelect(QWidget* parent = nullptr);

    void SetChineseFont(const QString& sFont, int iSize);
    void SetEnglishFont(const QString& sFont, int iSize);
    QString sChineseFontName() const;
    int iChineseFontSize() const;
    QString sEnglishFontName() const;
    int iEnglishFontSize() const;

    bool bOk = false;  // the dialog was closed with "Ok"

    myFontControl* chineseControl() const { return chinese_; }
    myFontControl* englishControl() const { return english_; }
    QLabel* chinesePreview() const { return chinesePreview_; }
    QLabel* englishPreview() const { return englishPreview_; }

private:
    void preview(QLabel* area, const myFontControl* control, const QString& text);

    myFontControl* chinese_;
    myFontControl* english_;
    QLabel* chinesePreview_;
    QLabel* englishPreview_;
};
