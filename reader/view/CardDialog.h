#pragma once
// What the word card's dialogs share: modal, centred on the screen, a title bar without a
// window menu, and Chinese texts in a font that has their glyphs.
#include "shared/controls/ChineseFont.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

class CardDialog : public QDialog {
public:
    explicit CardDialog(QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
        setModal(true);
        setFont(chineseFont(font()));
    }

protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen) move(screen->availableGeometry().center() - rect().center());
    }
};
