#pragma once
// The search box: a text field with the recent searches in its drop-down list, and the
// "Search" button. Enter in the field searches as the button does.
#include <QWidget>

class QComboBox;
class QPushButton;

class ctlSearch : public QWidget {
    Q_OBJECT
public:
    static constexpr int HistorySize = 20;
    static constexpr int MaxLength = 10000;  // longer texts are cut, never refused

    explicit ctlSearch(QWidget* parent = nullptr);

    QString Text() const;
    void setText(const QString& text);
    void SetFocus();
    // Puts a searched text at the top of the history (once).
    void remember(const QString& text);
    QStringList history() const;
    void setHistory(const QStringList& texts);
    QComboBox* comboBox() const { return combo_; }
    QPushButton* button() const { return button_; }

signals:
    void Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* combo_;
    QPushButton* button_;
};
