/*
 * Hands the library's bitmaps to callers: FillBMP puts one into a widget, PutBMPSourceToFile
 * writes one as a BMP file, and PutJPGSourceToFile only checks its name and then fails. Each of
 * these clears or sets sError_, so the last call decides what sError reports. Both file writers
 * check the path with acceptedFileName before any resource is drawn.
 */
#include "resources/clsVersion.h"

#include "resources/Resources.h"

#include <QBrush>
#include <QImageWriter>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QSaveFile>

namespace Tamsin {

QString clsVersion::sCurVersion() const {
    return QString::number(TAMSIN_VERSION_MAJOR) + QString::number(TAMSIN_VERSION_MINOR) +
           QString::number(TAMSIN_VERSION_PATCH);
}

bool clsVersion::bMatchVersion(const QString&) const { return false; }

void clsVersion::FillBMP(QObject* opPicture, int iNumber) {
    sError_.clear();
    QString error;
    const QImage picture = bitmap(iNumber, &error);
    if (picture.isNull()) {
        sError_ = error;
        return;
    }
    // A QLabel is tried first because it is also a QWidget; the other order would paint every
    // label's background instead of setting its pixmap.
    if (auto* label = qobject_cast<QLabel*>(opPicture)) {
        label->setPixmap(QPixmap::fromImage(picture));
    } else if (auto* widget = qobject_cast<QWidget*>(opPicture)) {
        QPalette palette = widget->palette();
        palette.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(picture)));
        widget->setPalette(palette);
        // Without auto-fill the Window brush is not painted for a child widget, so the picture
        // would not appear.
        widget->setAutoFillBackground(true);
    } else {
        sError_ = opPicture ? QStringLiteral("The object cannot show a picture.") : QStringLiteral("No object to show the picture in.");
    }
}

// Only an absolute path names one place whatever the caller's working folder is.
bool clsVersion::acceptedFileName(const QString& spFile) {
    sError_.clear();
    if (spFile.startsWith(u'/')) return true;
    sError_ = QStringLiteral("错误的文件名称");
    return false;
}

bool clsVersion::PutBMPSourceToFile(int iNumber, const QString& spFile) {
    if (!acceptedFileName(spFile)) return false;
    QString error;
    const QImage picture = bitmap(iNumber, &error);
    if (picture.isNull()) {
        sError_ = error;
        return false;
    }
    // QSaveFile writes to a temporary file. cancelWriting drops it and only commit replaces
    // spFile, so every failure keeps the older file.
    QSaveFile file(spFile);
    if (!file.open(QIODevice::WriteOnly)) {
        sError_ = file.errorString();
        return false;
    }
    QImageWriter writer(&file, "bmp");
    if (!writer.write(picture)) {
        sError_ = writer.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        sError_ = file.errorString();
        return false;
    }
    return true;
}

bool clsVersion::PutJPGSourceToFile(int iNumber, const QString& spFile) {
    if (!acceptedFileName(spFile)) return false;
    // The pictures are carried as bitmaps only: there is no raw-data resource to write.
    sError_ = QStringLiteral("The library has no raw-data resource %1.").arg(iNumber);
    return false;
}

}  // namespace Tamsin
