/*
 * Turns a saved word list into a page by applying an XSLT style sheet in-process with libxml2 and
 * libxslt. Both files are read whole through QFile and parsed from memory with network access off.
 * Each library handle is owned by a unique_ptr with a matching deleter. The transform runs in a
 * context whose security preferences forbid file and network access, and the result is serialized
 * with the sheet's output settings and returned as UTF-8 text, or empty with error set.
 */
#include "WordListView.h"

#include <QFile>
#include <QFileInfo>
#include <libxml/parser.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <memory>

namespace {

// Besides cutting off the network, this stops parse errors and warnings from being printed by the
// library.
constexpr int kReadOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct SheetFree {
    void operator()(xsltStylesheet* sheet) const { xsltFreeStylesheet(sheet); }
};
struct PrefsFree {
    void operator()(xsltSecurityPrefs* prefs) const { xsltFreeSecurityPrefs(prefs); }
};

xmlDoc* readXml(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray bytes = file.readAll();
    // The absolute path is given as the document's base URL, so relative references inside a file
    // resolve against its own folder.
    const QByteArray url = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    return xmlReadMemory(bytes.constData(), int(bytes.size()), url.constData(), nullptr, kReadOptions);
}

}  // namespace

QString WordListView::render(const QString& listPath, const QString& styleSheetPath, QString& error) {
    std::unique_ptr<xmlDoc, DocFree> list(readXml(listPath));
    if (!list) {
        error = QStringLiteral("the word list %1 cannot be read").arg(listPath);
        return {};
    }
    // Held raw because, once xsltParseStylesheetDoc succeeds, the stylesheet owns this document
    // and frees it along with itself; only the failure path frees it here.
    xmlDoc* sheetDoc = readXml(styleSheetPath);
    if (!sheetDoc) {
        error = QStringLiteral("the word list's style sheet %1 is missing or unreadable").arg(styleSheetPath);
        return {};
    }
    std::unique_ptr<xsltStylesheet, SheetFree> sheet(xsltParseStylesheetDoc(sheetDoc));
    if (!sheet) {
        xmlFreeDoc(sheetDoc);
        error = QStringLiteral("the word list's style sheet %1 is not a style sheet").arg(styleSheetPath);
        return {};
    }
    std::unique_ptr<xsltSecurityPrefs, PrefsFree> prefs(xsltNewSecurityPrefs());
    // All five options are set to forbid, so while the sheet runs it can neither create folders
    // nor read or write files or network resources through libxslt.
    for (xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                      XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(prefs.get(), option, xsltSecurityForbid);
    xsltTransformContextPtr context = xsltNewTransformContext(sheet.get(), list.get());
    xsltSetCtxtSecurityPrefs(prefs.get(), context);
    // Passing the context makes the transform run under the preferences attached to it. The
    // context is freed right after, whether or not a result came back.
    std::unique_ptr<xmlDoc, DocFree> result(xsltApplyStylesheetUser(sheet.get(), list.get(), nullptr, nullptr, nullptr, context));
    xsltFreeTransformContext(context);
    if (!result) {
        error = QStringLiteral("the word list could not be shown through its style sheet");
        return {};
    }
    xmlChar* text = nullptr;
    int size = 0;
    xsltSaveResultToString(&text, &size, result.get(), sheet.get());
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(text), size);
    xmlFree(text);
    // An empty result sets error but is still returned, and callers treat the empty string as
    // failure.
    if (html.isEmpty()) error = QStringLiteral("the word list's style sheet produced nothing");
    return html;
}
