/*
 * Answers a browser bridge whose requests and replies travel as JSON slices, each tagged with its
 * "part" number and the total "parts". receive keeps pending_ and nextPart_ between calls and
 * joins the slices in order. Once the last one arrives it parses the whole text and hands it to
 * handle, which picks translate, search or wordlist by "cmd". Each answer is an object with "ok"
 * and "error" that slices cuts back into numbered pieces. A malformed, out-of-order or oversized
 * slice resets both fields, so the sender has to start again from part 0.
 */
#include "BridgeHost.h"

#include "HtmlPage.h"
#include "SystemFolders.h"
#include "WordListView.h"
#include "clsTamsynTransLate.h"
#include "common/MessageBox.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

QJsonObject BridgeHost::failure(const QString& error) { return {{"ok", false}, {"error", error}}; }

std::vector<QByteArray> BridgeHost::receive(const QByteArray& message) {
    const QJsonObject slice = QJsonDocument::fromJson(message).object();
    const int part = slice.value("part").toInt(-1);
    const int parts = slice.value("parts").toInt(-1);
    const QString data = slice.value("data").toString();
    // A slice is taken only if it carries the next expected part number and well-formed counts;
    // for example, after parts 0 and 1 of 3, a slice numbered 0 throws away what was gathered.
    if (part != nextPart_ || parts < 1 || part >= parts || !slice.value("data").isString()) {
        pending_.clear();
        nextPart_ = 0;
        return slices(failure(QStringLiteral("the request arrived out of order or malformed")));
    }
    // The limit counts UTF-16 characters and is checked before appending; the message gives it in
    // MiB by shifting right 20 bits.
    if (pending_.size() + data.size() > kMaxRequestChars) {
        pending_.clear();
        nextPart_ = 0;
        return slices(failure(QStringLiteral("the page is larger than %1 MiB").arg(kMaxRequestChars >> 20)));
    }
    pending_ += data;
    // An empty vector means that nothing is sent back until the last part has arrived.
    if (++nextPart_ < parts) return {};
    QJsonParseError parseError;
    const QJsonDocument request = QJsonDocument::fromJson(pending_.toUtf8(), &parseError);
    // The buffer is emptied before parsing is judged, so the next request starts fresh whether
    // this one parses or not.
    pending_.clear();
    nextPart_ = 0;
    if (!request.isObject()) return slices(failure(QStringLiteral("the request is not JSON: ") + parseError.errorString()));
    return slices(handle(request.object()));
}

std::vector<QByteArray> BridgeHost::slices(const QJsonObject& reply) {
    const QString text = QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    std::vector<QString> pieces;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype length = std::min(kSliceChars, text.size() - at);
        // A surrogate pair stays in one slice: half of one cannot be encoded.
        if (at + length < text.size() && text[at + length - 1].isHighSurrogate()) --length;
        pieces.push_back(text.mid(at, length));
        at += length;
    }
    std::vector<QByteArray> out;
    // Each reply slice carries its index and the total, in the same form that receive expects from
    // requests.
    const int parts = int(pieces.size());
    for (int i = 0; i < parts; ++i)
        out.push_back(QJsonDocument(QJsonObject{{"part", i}, {"parts", parts}, {"data", pieces[size_t(i)]}})
                          .toJson(QJsonDocument::Compact));
    return out;
}

QJsonObject BridgeHost::handle(const QJsonObject& request) {
    const QString command = request.value("cmd").toString();
    if (command == u"translate") return translate(request);
    if (command == u"search") return search(request);
    if (command == u"wordlist") return wordList(request);
    return failure(QStringLiteral("unknown request \"%1\"").arg(command));
}

QJsonObject BridgeHost::translate(const QJsonObject& request) {
    QString error;
    std::unique_ptr<HtmlPage> page = HtmlPage::fromUtf8(request.value("html").toString().toUtf8(), error);
    if (!page) return failure(error);
    clsTamsynTransLate translator;
    if (!translator.TranslationAll(page.get())) return failure(translator.ErrorStr());
    // Only addresses a browser resolves against; anything else would become the page's base.
    const QUrl address(request.value("url").toString(), QUrl::StrictMode);
    if (address.isValid() && (address.scheme() == u"http" || address.scheme() == u"https" || address.scheme() == u"file"))
        page->keepBase(address.toString(QUrl::FullyEncoded));
    return {{"ok", true},
            {"html", QString::fromUtf8(page->toHtml())},
            {"wordList", translator.wordListPath()},
            {"error", translator.ErrorStr()}};
}

QJsonObject BridgeHost::search(const QJsonObject& request) {
    const QString path = request.value("xmlPath").toString();
    common::RecordingPresenter messages;
    clsTamsynTransLate translator;
    // Any other path would let a page read the user's XML files through the search.
    translator.Search(searchExpression(request.value("word").toString()), isOwnWordList(path) ? path : QString(), true);
    const QString error = translator.ErrorStr();
    return {{"ok", error.isEmpty()},
            {"found", translator.searchedList() ? translator.searchedList()->selectedMarkup() : QString()},
            {"error", error},
            {"messages", QJsonArray::fromStringList(messages.texts())}};
}

QJsonObject BridgeHost::wordList(const QJsonObject& request) {
    const QString path = request.value("xmlPath").toString();
    // The path is checked before anything is read or rendered.
    if (!isOwnWordList(path)) return failure(QStringLiteral("指定的词汇数据有错误,不能查询."));
    QString error;
    const QString html = WordListView::render(path, clsTamsynTransLate().styleSheetPath(), error);
    if (html.isEmpty()) return failure(error);
    return {{"ok", true}, {"html", html}};
}

bool BridgeHost::isOwnWordList(const QString& path) {
    // Accepts names such as temp12345678901234.xml or temp12345678901234-2.xml: fourteen digits,
    // an optional dash and number, and nothing else.
    static const QRegularExpression name(QStringLiteral("^temp[0-9]{14}(-[0-9]+)?\\.xml$"));
    const QFileInfo file(path);
    if (path.isEmpty() || !name.match(file.fileName()).hasMatch() || !file.isFile()) return false;
    // Canonical paths resolve links and "..", so a link inside temp that points elsewhere fails; a
    // missing temp folder gives an empty path and rejects everything.
    const QString folder = QFileInfo(systemfolders::systemRoot() + QStringLiteral("temp")).canonicalFilePath();
    return !folder.isEmpty() && QFileInfo(file.canonicalFilePath()).path() == folder;
}

QString BridgeHost::searchExpression(const QString& word) {
    // One English word made of letters, apostrophes and hyphens is matched against @eng regardless
    // of case, since both sides are lowered: " Apple " becomes ...="apple". A run of CJK
    // ideographs is matched with contains() on the chinese child. Anything else is returned
    // untrimmed and used as an XPath as it stands.
    static const QRegularExpression english(QStringLiteral("^[A-Za-z][A-Za-z'-]*$"));
    static const QRegularExpression chinese(QStringLiteral("^[\\x{3400}-\\x{9FFF}]+$"));
    const QString trimmed = word.trimmed();
    if (english.match(trimmed).hasMatch())
        return QStringLiteral("//Word[translate(@eng,'ABCDEFGHIJKLMNOPQRSTUVWXYZ','abcdefghijklmnopqrstuvwxyz')=\"%1\"]")
            .arg(trimmed.toLower());
    if (chinese.match(trimmed).hasMatch()) return QStringLiteral("//Word[contains(chinese,\"%1\")]").arg(trimmed);
    return word;
}
