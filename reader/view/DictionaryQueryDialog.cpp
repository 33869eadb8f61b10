/*
 * Builds the dialog that looks a word up again: the left pane shows the card's word and its
 * current meanings, the right pane takes a query and lists what the document's dictionary lookup
 * returns. `query` fills `word_` and `collection_` through `document_`, and `confirm` accepts only
 * once there are result lines, asking first when meanings already exist. Clicking the word copies
 * it into the query box. Only the English-to-Chinese and whole-match options can be chosen; the
 * others are shown disabled.
 */
#include "reader/view/DictionaryQueryDialog.h"

#include "common/MessageBox.h"
#include "common/TextRules.h"
#include "reader/client/clsWordCollection.h"
#include "reader/core/clsDocument.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Radio buttons with the same parent widget are mutually exclusive in Qt, so each group of options
// needs a parent of its own.
QRadioButton* option(const QString& text, QWidget* parent, bool checked, bool enabled = true) {
    auto* button = new QRadioButton(text, parent);
    button->setChecked(checked);
    button->setEnabled(enabled);
    return button;
}

}  // namespace

// Every widget is parented to the dialog or one of its panes, so Qt deletes them along with it.
DictionaryQueryDialog::DictionaryQueryDialog(clsDocument* document, QWidget* parent)
    : CardDialog(parent),
      document_(document),
      title_(new QLabel(this)),
      current_(new QListWidget(this)),
      queryBox_(new QLineEdit(this)),
      results_(new QListWidget(this)),
      note_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("使用词典查询单词"));

    auto* left = new QGroupBox(QStringLiteral("当前单词"), this);
    title_->setObjectName(QStringLiteral("title"));
    title_->setFrameShape(QFrame::StyledPanel);
    title_->setAlignment(Qt::AlignCenter);
    title_->setMinimumHeight(title_->sizeHint().height() + 10);
    title_->setCursor(Qt::PointingHandCursor);
    title_->setToolTip(QStringLiteral("单击把单词填入查询框"));
    // A QLabel has no clicked signal, so its mouse events are routed through `eventFilter`.
    title_->installEventFilter(this);
    // Shown as the card's own choice; the queried word always replaces the word of this
    // occurrence, whichever is chosen.
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(title_);
    leftLayout->addWidget(option(QStringLiteral("只对当前位置有效"), left, true));
    leftLayout->addWidget(option(QStringLiteral("更新所有的单词"), left, false));
    leftLayout->addWidget(new QLabel(QStringLiteral("中文解释列表:"), left));
    leftLayout->addWidget(current_, 1);
    // The lists only display lines; nothing is read back from a selection.
    current_->setSelectionMode(QAbstractItemView::NoSelection);

    auto* right = new QGroupBox(QStringLiteral("词典查询"), this);
    auto* ask = new QPushButton(QStringLiteral("查询词典"), right);
    ask->setObjectName(QStringLiteral("ask"));
    // Enter in the query box presses the default button, so it runs `query`; OK and Cancel have
    // auto-default turned off so focusing them does not take that role.
    ask->setDefault(true);
    ask->setAutoDefault(true);
    auto* queryRow = new QHBoxLayout;
    queryRow->addWidget(queryBox_, 1);
    queryRow->addWidget(ask);
    auto* languageRow = new QHBoxLayout;
    auto* languages = new QWidget(right);  // its own group of options
    auto* languageLayout = new QHBoxLayout(languages);
    languageLayout->setContentsMargins(0, 0, 0, 0);
    languageLayout->addWidget(option(QStringLiteral("英查中"), languages, true));
    QRadioButton* chinese = option(QStringLiteral("中查英"), languages, false, false);
    languageLayout->addWidget(chinese);
    languageRow->addWidget(languages);
    languageRow->addStretch();
    auto* matches = new QWidget(right);
    auto* matchLayout = new QHBoxLayout(matches);
    matchLayout->setContentsMargins(0, 0, 0, 0);
    matchLayout->addWidget(option(QStringLiteral("完全匹配"), matches, true));
    for (const char* text : {"左包括", "右包括", "中间包括"})
        matchLayout->addWidget(option(QString::fromUtf8(text), matches, false, false));
    matchLayout->addStretch();
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(new QLabel(QStringLiteral("请输入你要查询的单词的内容"), right));
    rightLayout->addLayout(queryRow);
    rightLayout->addLayout(languageRow);
    rightLayout->addWidget(matches);
    rightLayout->addWidget(new QLabel(QStringLiteral("查找结果"), right));
    rightLayout->addWidget(results_, 1);
    rightLayout->addWidget(note_);
    note_->setObjectName(QStringLiteral("note"));
    results_->setSelectionMode(QAbstractItemView::NoSelection);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setAutoDefault(false);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)->setAutoDefault(false);
    // OK goes to `confirm` rather than `accept`, so it can refuse when there is nothing to accept
    // or the user says no.
    connect(ok, &QPushButton::clicked, this, &DictionaryQueryDialog::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ask, &QPushButton::clicked, this, &DictionaryQueryDialog::query);
    // Typing clears the previous status, so a stale "查询完毕" is not left beside a new query.
    connect(queryBox_, &QLineEdit::textEdited, note_, &QLabel::clear);
    // Switching to Chinese-to-English drops the earlier results together with the queried word and
    // its collection.
    connect(chinese, &QRadioButton::toggled, this, [this](bool on) {
        if (on) chineseToEnglish();
    });

    auto* panes = new QHBoxLayout;
    // The stretch factors split the width 2:3 between the current word and the query pane.
    panes->addWidget(left, 2);
    panes->addWidget(right, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addWidget(buttons);
    resize(600, 400);
    queryBox_->setFocus();
}

// Defined here, where clsWordCollection is a complete type, so the `unique_ptr` member can be
// destroyed.
DictionaryQueryDialog::~DictionaryQueryDialog() = default;

void DictionaryQueryDialog::setTitle(const QString& english) { title_->setText(english); }
QString DictionaryQueryDialog::title() const { return title_->text(); }
QString DictionaryQueryDialog::note() const { return note_->text(); }

void DictionaryQueryDialog::setCurrentMeanings(const QStringList& lines) {
    current_->clear();
    current_->addItems(lines);
}

// A blank query or a null document does nothing and keeps the earlier results; otherwise the
// result list is cleared and refilled from the lines the lookup writes, and the lookup is also
// given the card's word.
void DictionaryQueryDialog::query() {
    const QString text = common::trimSpaces(queryBox_->text());
    if (text.isEmpty() || !document_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    results_->clear();
    note_->setText(QStringLiteral("正在查询..."));
    QStringList lines;
    document_->DictEnglishWordToChinese(text, title_->text(), word_, collection_, &lines);
    results_->addItems(lines);
    // The note reports whether any line came back.
    note_->setText(lines.isEmpty() ? QStringLiteral("没有找到") : QStringLiteral("查询完毕"));
    QApplication::restoreOverrideCursor();
}

void DictionaryQueryDialog::confirm() {
    // Without result lines OK does nothing. When the word has no meanings yet, it accepts at once;
    // otherwise it asks, and "No" leaves the dialog open.
    if (results_->count() == 0) return;
    if (current_->count() == 0 ||
        common::showMessage(QStringLiteral("你要使用新查询的单词解释替换现在已经定义的解释吗?"), common::MsgIcon::Question,
                            common::MsgButtons::YesNo) == common::MsgAnswer::Yes)
        accept();
}

void DictionaryQueryDialog::chineseToEnglish() {
    results_->clear();
    word_.reset();
    collection_.reset();
}

// Only a left-button release on the title copies the word. The event is always passed on, so the
// label behaves as usual.
bool DictionaryQueryDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == title_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        queryBox_->setText(title_->text());
        note_->clear();
    }
    return CardDialog::eventFilter(watched, event);
}
