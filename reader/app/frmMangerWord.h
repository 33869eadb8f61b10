#pragma once
// Stand-in for the word-management window.
#include <QDialog>

class clsDocument;
class clsStatePool;

class frmMangerWord : public QDialog {
    Q_OBJECT
public:
    frmMangerWord(clsDocument& document, clsStatePool& pool, QWidget* parent = nullptr);
};
