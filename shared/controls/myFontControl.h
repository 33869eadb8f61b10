#pragma once
// Chooses a font: name, size, bold and underline. Every click, change or key release in any
// of its parts raises Change.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

class myFontControl : public QWidget {
    Q_OBJECT
public:
    explicit myFontControl(QWidget* parent = nullptr);

    QString FontName() const;
    void setFontName(const QString& name);
    qint16 FontSize() const;
    void setFontSize(qint16 size);
    bool Bold() const;
    void setBold(bool bold);
    bool UnderLine() const;
    void setUnderLine(bool underLine);

    QComboBox* nameList() const { return names_; }
    QComboBox* sizeList() const { return sizes_; }

signals:
    void Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* caption_;
    QComboBox* names_;
    QComboBox* sizes_;
    QCheckBox* bold_;
    QCheckBox* underLine_;
};
