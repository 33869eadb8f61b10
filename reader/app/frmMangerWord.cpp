#include "reader/app/frmMangerWord.h"

#include <QLabel>
#include <QVBoxLayout>

frmMangerWord::frmMangerWord(clsDocument&, clsStatePool&, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("全文档管理"));
    (new QVBoxLayout(this))->addWidget(new QLabel(QStringLiteral("全文档管理")));
}
