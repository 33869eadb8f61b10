#pragma once
// The resource library's one class: its version, and its pictures handed out into a caller's
// widget or into a file.
#include "resources/TamsinExport.h"

#include <QString>

class QObject;

namespace Tamsin {

class TAMSIN_EXPORT clsVersion {
public:
    // Major, minor and revision numbers written one after another: version 1.0.0 gives "100".
    QString sCurVersion() const;
    // False for every version, the library's own included.
    bool bMatchVersion(const QString& spVersion) const;
    // Shows bitmap resource `iNumber` in `opPicture`: a QLabel's pixmap, or any other widget's
    // background. On failure the object stays as it was and sError says why.
    void FillBMP(QObject* opPicture, int iNumber);
    // The message of the last failed picture operation; empty after one that succeeded.
    QString sError() const { return sError_; }
    // Writes bitmap resource `iNumber` as a 24-bit BMP file to the absolute path `spFile`,
    // replacing that file only once the new one is complete. Any other path is refused with
    // "错误的文件名称" before a resource is touched.
    bool PutBMPSourceToFile(int iNumber, const QString& spFile);
    // The same for a raw-data resource. The library carries none: after the file name check
    // this is false, and sError names the missing resource.
    bool PutJPGSourceToFile(int iNumber, const QString& spFile);

private:
    bool acceptedFileName(const QString& spFile);
    QString sError_;
};

}  // namespace Tamsin
