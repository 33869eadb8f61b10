#pragma once
// Stand-in for the new-document wizard: reads the chosen text into the document and matches it.
#include <QDialog>
#include <QString>

class clsDocument;
class clsStatePool;

class FrmGuider : public QDialog {
    Q_OBJECT
public:
    explicit FrmGuider(clsStatePool& pool, QWidget* parent = nullptr);

    clsDocument* oDocument = nullptr;
    bool bOk = false;
    QString sSouFileName, sXMLFileName, sQDWFileName;
    void setSourceFile(const QString& path) { sSouFileName = path; }

    void accept() override;
};
