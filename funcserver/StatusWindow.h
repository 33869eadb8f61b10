#pragma once
// The dictionary server's status strip: always on top at the top edge of the screen, with the
// title and the time, the five busy lines, the lamp and the " > " menu. It only paints the
// ticker's state; the timer drives the ticker.
#include "funcserver/StatusTicker.h"

#include <QPoint>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class StatusWindow : public QWidget {
    Q_OBJECT
public:
    explicit StatusWindow(QWidget* parent = nullptr);

    StatusTicker& ticker() { return ticker_; }
    QString dictVersion() const { return dictVersion_; }
    void setDictVersion(const QString& version) { dictVersion_ = version; }

    // The menu's entries in order; an empty text is a separator.
    QStringList menuItems() const;
    // Acts on the menu entry at `position`, counted from 1 with the separators (0: none chosen).
    void menuAction(int position);

signals:
    // "Exit" was confirmed: the function server ends.
    void exitConfirmed();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QRect twips(int left, int top, int width, int height) const;
    QRect menuButtonRect() const;
    void popUpMenu();

    StatusTicker ticker_;
    QTimer timer_;
    QString dictVersion_;
    QPoint dragOffset_;
    bool dragging_ = false;
};
