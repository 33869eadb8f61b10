#include "reader/app/FrmGuider.h"

#include "common/MessageBox.h"
#include "reader/app/TextInput.h"
#include "reader/core/clsDocument.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

FrmGuider::FrmGuider(clsStatePool&, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Brindlemark Guide"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("欢迎使用Brindlemark向导")));
    layout->addWidget(buttons);
}

void FrmGuider::accept() {
    QString text, error;
    if (!oDocument || !textinput::readText(sSouFileName, text, error)) {
        common::showMessage(error);
        return;
    }
    oDocument->ProcessFiletoWord(text);
    oDocument->MatchEnglish(true);
    const QFileInfo source(sSouFileName);
    const QString base = source.absolutePath() + u'/' + source.completeBaseName();
    sQDWFileName = base + QStringLiteral(".QDW");
    sXMLFileName = base + QStringLiteral(".XML");
    bOk = true;
    QDialog::accept();
}
