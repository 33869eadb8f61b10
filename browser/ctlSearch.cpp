#include "browser/ctlSearch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

ctlSearch::ctlSearch(QWidget* parent) : QWidget(parent), combo_(new QComboBox), button_(new QPushButton) {
    setObjectName(QStringLiteral("cmdSearch"));
    combo_->setObjectName(QStringLiteral("searchText"));
    combo_->setEditable(true);
    // The history is kept by remember(): Enter must not add entries of its own.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setMaxCount(HistorySize);
    combo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    combo_->lineEdit()->setMaxLength(MaxLength);
    combo_->lineEdit()->setPlaceholderText(QStringLiteral("输入英文或中文 · English or Chinese"));
    combo_->lineEdit()->setClearButtonEnabled(true);
    button_->setText(QStringLiteral("Search"));
    button_->setDefault(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(combo_, 1);
    layout->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, &ctlSearch::Click);
    // Enter is taken here. A user's key goes to the combo box (it has the focus and passes keys
    // to its field without the field's filters); a key sent to the field itself is caught there.
    // Left to them, the field ignores Enter and the combo box hands it back to the field, which
    // reports it a second time.
    combo_->installEventFilter(this);
    combo_->lineEdit()->installEventFilter(this);
    // A remembered search chosen from the list comes back into the box; Enter runs it. (The
    // list's own activation also fires on Enter over a remembered text: that would search twice.)
    setFocusProxy(combo_);
}

bool ctlSearch::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == combo_ || watched == combo_->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString ctlSearch::Text() const { return combo_->currentText(); }

void ctlSearch::setText(const QString& text) { combo_->setEditText(text.left(MaxLength)); }

void ctlSearch::SetFocus() {
    combo_->setFocus();
    combo_->lineEdit()->selectAll();
}

void ctlSearch::remember(const QString& text) {
    if (text.isEmpty()) return;
    const QString shown = combo_->currentText();
    const int at = combo_->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (at >= 0) combo_->removeItem(at);
    combo_->insertItem(0, text);
    while (combo_->count() > HistorySize) combo_->removeItem(combo_->count() - 1);
    combo_->setEditText(shown);
}

QStringList ctlSearch::history() const {
    QStringList texts;
    for (int i = 0; i < combo_->count(); ++i) texts << combo_->itemText(i);
    return texts;
}

void ctlSearch::setHistory(const QStringList& texts) {
    combo_->clear();
    for (const QString& t : texts.mid(0, HistorySize))
        if (!t.isEmpty()) combo_->addItem(t.left(MaxLength));
    combo_->setEditText(QString());
}
