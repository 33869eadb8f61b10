#pragma once
// The about window: the program's icon, title, version and a short description.
#include <QDialog>
#include <QIcon>

class frmAbout : public QDialog {
    Q_OBJECT
public:
    // Without an icon the window draws its own picture.
    frmAbout(const QString& title, int major, int minor, int revision, const QString& description,
             const QIcon& icon = {}, QWidget* parent = nullptr);
};
