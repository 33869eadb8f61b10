#pragma once
// Tip of the day: a short list of hints for the reader, shown one at a time, on top of the
// other windows.
#include <QDialog>
#include <QFontMetricsF>
#include <QList>
#include <QPointF>
#include <QStringList>

class QCheckBox;
class QLabel;

class frmTip : public QDialog {
    Q_OBJECT
public:
    explicit frmTip(QWidget* parent = nullptr);
    // A program's own tips in place of the reader's.
    explicit frmTip(const QStringList& tips, QWidget* parent = nullptr);

    int CurrentTip() const { return current_; }  // 1-based
    int tipCount() const { return int(tips_.size()); }
    QString tipText() const { return tips_.value(current_ - 1); }
    void NextTip();
    bool ShowTipsAtStartup() const;

    // Where each character of a tip goes (characters of a surrogate pair share one place).
    // In pixels: lines start at left, after a line break at breakIndent; a character that would
    // pass right starts a new line; gap follows each character.
    struct Layout {
        double left, breakIndent, right, gap;
    };
    static QList<QPointF> placeTip(const QString& text, const QFontMetricsF& metrics, QPointF start,
                                   const Layout& layout);

signals:
    // The check box changed; also sent once when the window sets it on opening.
    void ShowTipsChanged(bool show);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList tips_;
    int current_ = 1;
    QWidget* area_;
    QLabel* heading_;
    QCheckBox* showAtStartup_;
};
