#pragma once
// A pop-up menu at the mouse pointer built from a list of texts ("-" is a separator). The
// answer is the chosen entry's 1-based position, 0 when the menu was dismissed.
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class cPopupMenu {
public:
    explicit cPopupMenu(QWidget* parent = nullptr) : parent_(parent) {}

    template <typename... Entries>
    int Popup(const Entries&... entries) {
        return PopupArray(QStringList{QString(entries)...});
    }
    int PopupArray(const QStringList& entries);
    // The same menu at `at` (global), for a menu asked for from the keyboard.
    int PopupArrayAt(const QStringList& entries, const QPoint& at);

    // The chosen entry's text without leading and trailing spaces; empty after a dismissal.
    QString SelMenuString() const { return selected_; }

private:
    QPointer<QWidget> parent_;
    QString selected_;
};
