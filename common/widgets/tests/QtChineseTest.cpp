// Qt's own texts in Chinese: the buttons of a message box and the file dialog's, once the
// translation every program's start installs is in place.
#include "common/QtChinese.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

// Installation is asserted, not expected, because every text check below depends on it. The box
// and dialog are built only after it.
TEST(QtChinese, QtsOwnButtonsAndDialogsSpeakChinese) {
    ASSERT_TRUE(common::installQtChinese(*QCoreApplication::instance()));
    QMessageBox box(QMessageBox::Question, QStringLiteral("tarnlow"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok | QMessageBox::Save);
    // Each standard button with the text it must show. "(&Y)" follows Qt's & convention for the
    // mnemonic letter.
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } cases[] = {
        {QMessageBox::Yes, "是(&Y)"},    {QMessageBox::No, "否(&N)"},   {QMessageBox::Cancel, "取消"},
        {QMessageBox::Ok, "确定"},       {QMessageBox::Save, "保存"},
    };
    for (const auto& c : cases) EXPECT_EQ(box.button(c.button)->text(), QString::fromUtf8(c.text)) << c.text;

    QFileDialog files(nullptr, QStringLiteral("tarnlow"));
    // Forces Qt's own widget dialog, so findChild can reach its QDialogButtonBox; a native dialog
    // has no such child.
    files.setOption(QFileDialog::DontUseNativeDialog);
    // In save mode the accept button is Save, whose text is checked below.
    files.setAcceptMode(QFileDialog::AcceptSave);
    auto* buttons = files.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Save)->text(), QStringLiteral("保存(&S)"));
}
