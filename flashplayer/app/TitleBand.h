#pragma once
// The band at the top of the player's window: the window's picture tiled across it with the
// program's name written over it; the left button drags the window, a double-click maximizes or
// restores it, any other button asks the owner for the band's menu.
#include <QPixmap>
#include <QPoint>
#include <QWidget>

class TitleBand : public QWidget {
    Q_OBJECT
public:
    explicit TitleBand(QWidget* parent = nullptr);

    // The film-strip picture the band is tiled from (also the window's icon).
    static QPixmap picture();

signals:
    void menuRequested();
    void toggleMaximized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    QPoint dragFrom_;
    bool dragging_ = false;
};
