/*
 * The constructor builds the whole about dialog. It is a modal window with a picture in the first
 * column beside the title, version and description rows, and an OK button below that accepts it.
 */
#include "shared/controls/frmAbout.h"

#include "shared/controls/ChineseFont.h"
#include "shared/controls/Pictures.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

frmAbout::frmAbout(const QString& title, int major, int minor, int revision, const QString& description,
                   const QIcon& icon, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("About ") + title);
    setModal(true);
    setFont(chineseFont(font()));
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("picIcon"));
    // A null icon falls back to bookPicture at the same size, 48.
    picture->setPixmap(icon.isNull() ? bookPicture(48) : icon.pixmap(48, 48));
    auto* name = new QLabel(title);
    name->setObjectName(QStringLiteral("lblTitle"));
    QFont big = name->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    name->setFont(big);
    auto* version =
        new QLabel(QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(revision));
    version->setObjectName(QStringLiteral("lblVersion"));
    auto* text = new QLabel(description);
    text->setObjectName(QStringLiteral("lblDescription"));
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // A row span of 3 keeps the picture beside the three text rows, and the button takes row 3
    // under the text column.
    layout->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(name, 0, 1);
    layout->addWidget(version, 1, 1);
    layout->addWidget(text, 2, 1);
    layout->addWidget(ok, 3, 1, Qt::AlignRight);
    // Only the text column stretches, so extra width goes to the labels, not the picture.
    layout->setColumnStretch(1, 1);
}
