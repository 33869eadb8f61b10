/*
 * Builds a fresh QMenu on each call, runs it modally at a point, and maps the chosen action back
 * to its entry through the 1-based position kept in the action's data.
 */
#include "shared/controls/cPopupMenu.h"

#include "common/TextRules.h"

#include <QCursor>
#include <QMenu>

int cPopupMenu::PopupArray(const QStringList& entries) { return PopupArrayAt(entries, QCursor::pos()); }

int cPopupMenu::PopupArrayAt(const QStringList& entries, const QPoint& at) {
    selected_.clear();
    QMenu menu(parent_);
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i] == QLatin1String("-")) {
            menu.addSeparator();
            continue;
        }
        // A separator still uses up a position, so for "A", "-", "B" the entry B returns 3. Data
        // starts at 1, which leaves 0 free for a dismissal.
        menu.addAction(entries[i])->setData(i + 1);
    }
    const QAction* chosen = menu.exec(at);
    if (!chosen) return 0;
    const int position = chosen->data().toInt();
    selected_ = common::trimSpaces(entries[position - 1]);
    return position;
}
