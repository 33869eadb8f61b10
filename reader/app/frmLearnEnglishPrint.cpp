// Printing the open document, on a pager of its own.
#include "reader/app/frmLearnEnglish.h"

#include "common/MessageBox.h"
#include "reader/core/clsFileExp.h"
#include "reader/core/clsNovelTemp.h"
#include "reader/view/DocumentPrint.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

void frmLearnEnglish::PrintDocument() {
    if (!CurrentDocument) {
        common::showMessage(QStringLiteral("需要打开一个文档."));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    const QFileInfo source(document()->sQDWFileName);
    printer.setDocName(source.completeBaseName());
    // With no printer the dialog prints to a file: it offers the document's own name beside it
    // (naming a file with a printer at hand would turn the printer into a file).
    if (QPrinterInfo::availablePrinters().isEmpty() && !source.fileName().isEmpty())
        printer.setOutputFileName(source.absolutePath() + u'/' + source.completeBaseName() + QStringLiteral(".pdf"));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印文档"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setMinMax(1, 99999);
    if (dialog.exec() != QDialog::Accepted) return;
    const bool range = printer.printRange() == QPrinter::PageRange;
    PrintTo(printer, range ? printer.fromPage() : 1, range ? printer.toPage() : 0);
}

bool frmLearnEnglish::PrintTo(QPrinter& printer, int first, int last) {
    if (!CurrentDocument) return false;
    printer.setFullPage(true);
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    const QString file = printer.outputFileName();
    std::optional<PdfReplacement> replacement;
    if (toFile) replacement.emplace(printer);
    if (replacement && !replacement->error().isEmpty()) {
        common::showMessage(QStringLiteral("打印文件保存失败: ") + file + u'\n' + replacement->error(), common::MsgIcon::Exclamation);
        return false;
    }
    SetBusy(false);
    // A pager of its own: the window's pages and its page number stay as they are.
    clsFileExp pager;
    pager.Init(document());
    pager.setKeepPages(false);
    const PrintedPages done = printPages(*document(), pager, display_, printer, first, last, [this](int page) {
        status(QStringLiteral("正在打印第 %1 页 ...").arg(page));
        return true;
    });
    SetBusy(true);
    if (done.printerFailed) {
        common::showMessage(QStringLiteral("打印失败,请检查打印机设置."), common::MsgIcon::Exclamation);
        return false;
    }
    if (done.printed == 0) {
        common::showMessage(QStringLiteral("文档只有 %1 页,没有第 %2 页以后的内容可以打印.").arg(done.reached).arg(first));
        return false;
    }
    if (replacement && !replacement->commit()) {
        common::showMessage(QStringLiteral("打印文件保存失败: ") + file + u'\n' + replacement->error(), common::MsgIcon::Exclamation);
        return false;
    }
    status(QStringLiteral("已打印 %1 页.").arg(done.printed));
    return true;
}
