#include "BrowserReading.h"

#include <QStringList>
#include <algorithm>

namespace browserreading {

bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isTagSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

namespace {

// The label of the first `charset = "label"` in the page's head. A hand scan, because
// compiling a regular expression costs a one-shot command more than reading its page.
QByteArrayView charsetLabel(QByteArrayView head) {
    static constexpr char kName[] = "charset";
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    const auto labelChar = [](char c) {
        return isAsciiAlpha(c) || (c >= '0' && c <= '9') || c == '_' || c == ':' || c == '.' || c == '-';
    };
    const auto nameAt = [&](qsizetype at) {
        for (qsizetype k = 0; k < qsizetype(sizeof kName) - 1; ++k)
            if ((head[at + k] | 0x20) != kName[k]) return false;
        return true;
    };
    for (qsizetype at = 0; at + qsizetype(sizeof kName) - 1 <= head.size(); ++at) {
        if (!nameAt(at)) continue;
        qsizetype i = at + qsizetype(sizeof kName) - 1;
        while (i < head.size() && space(head[i])) ++i;
        if (i == head.size() || head[i] != '=') continue;
        for (++i; i < head.size() && space(head[i]);) ++i;
        if (i < head.size() && (head[i] == '"' || head[i] == '\'')) ++i;
        const qsizetype begin = i;
        while (i < head.size() && labelChar(head[i])) ++i;
        if (i > begin) return head.sliced(begin, i - begin);
    }
    return {};
}

// libxml2's HTML parser reads some junk as markup where a browser reads a comment or text
// (`<![CDATA[`, `<!x`, `<?`, `</ x`, markup inside a title), and a NUL byte ends its input. The
// page is rewritten as a browser tokenizes it first: a bogus comment becomes a comment, a `<` that
// starts no tag becomes `&lt;`, the text of elements whose content is not markup has its `<`
// escaped, and a NUL becomes U+FFFD in the page's encoding (`nul`).
class BrowserReading {
public:
    BrowserReading(QByteArrayView in, QByteArrayView nul) : in_(in), nul_(nul) { out_.reserve(in.size() + 64); }

    QByteArray run() {
        while (at_ < in_.size()) {
            if (in_[at_] != '<') {
                const qsizetype lt = in_.indexOf('<', at_);
                copy(lt < 0 ? in_.size() : lt);
            } else if (startsWith("<!--")) {
                comment();
            } else if (startsWithNoCase("<!doctype")) {
                copy(to('>'));
            } else if (startsWith("<!")) {
                bogusComment(at_ + 2);
            } else if (startsWith("<?")) {
                bogusComment(at_ + 1);
            } else if (startsWith("</")) {
                endTag();
            } else if (at_ + 1 < in_.size() && isAsciiAlpha(in_[at_ + 1])) {
                startTag();
            } else {
                out_ += "&lt;";
                ++at_;
            }
        }
        return std::move(out_);
    }

private:
    enum class Content { Markup, Raw, Text, TextToEnd };

    bool startsWith(QByteArrayView s) const { return in_.sliced(at_).startsWith(s); }
    bool startsWithNoCase(QByteArrayView s) const {
        return in_.size() - at_ >= s.size() && qstrnicmp(in_.data() + at_, s.data(), s.size()) == 0;
    }
    // Just past the next `c`, or the end.
    qsizetype to(char c) const {
        const qsizetype found = in_.indexOf(c, at_);
        return found < 0 ? in_.size() : found + 1;
    }
    void append(QByteArrayView part) {
        for (qsizetype nul; (nul = part.indexOf('\0')) >= 0; part = part.sliced(nul + 1))
            out_.append(part.first(nul)).append(nul_);
        out_.append(part);
    }
    void copy(qsizetype end) {
        append(in_.sliced(at_, end - at_));
        at_ = end;
    }
    void asComment(qsizetype begin, qsizetype end, qsizetype next) {
        out_ += "<!--";
        append(in_.sliced(begin, end - begin));
        out_ += "-->";
        at_ = next;
    }

    // Ends at `-->`, `--!>`, or at once as `<!-->` and `<!--->`.
    void comment() {
        const qsizetype begin = at_ + 4;
        for (const QByteArrayView abrupt : {QByteArrayView(">"), QByteArrayView("->")})
            if (in_.sliced(begin).startsWith(abrupt)) return asComment(begin, begin, begin + abrupt.size());
        for (qsizetype dashes = begin; (dashes = in_.indexOf("--", dashes)) >= 0; ++dashes) {
            for (const QByteArrayView close : {QByteArrayView("-->"), QByteArrayView("--!>")})
                if (in_.sliced(dashes).startsWith(close)) return asComment(begin, dashes, dashes + close.size());
        }
        asComment(begin, in_.size(), in_.size());
    }

    void bogusComment(qsizetype begin) {
        const qsizetype end = in_.indexOf('>', begin);
        if (end < 0) return asComment(begin, in_.size(), in_.size());
        asComment(begin, end, end + 1);
    }

    void endTag() {
        if (at_ + 2 == in_.size()) {
            out_ += "&lt;/";
            at_ += 2;
        } else if (in_[at_ + 2] == '>') {
            at_ += 3;  // `</>` is nothing
        } else if (!isAsciiAlpha(in_[at_ + 2])) {
            bogusComment(at_ + 2);
        } else {
            copyTag(at_ + 2);
        }
    }

    // Copies the tag at `at_` through its `>`, from `from` on as attributes, whose values in
    // quotes may hold `>`. An attribute whose name holds a quote or `<` is left out: a browser
    // keeps that name, libxml2 would cut it into another.
    void copyTag(qsizetype from) {
        const qsizetype n = in_.size();
        qsizetype i = from;
        while (i < n && in_[i] != '>') {
            if (isTagSpace(in_[i]) || in_[i] == '/') {
                ++i;
                continue;
            }
            const qsizetype nameBegin = i++;  // a leading `=` is part of the name
            while (i < n && !isTagSpace(in_[i]) && in_[i] != '/' && in_[i] != '>' && in_[i] != '=') ++i;
            const QByteArrayView name = in_.sliced(nameBegin, i - nameBegin);
            qsizetype j = i;
            while (j < n && isTagSpace(in_[j])) ++j;
            if (j < n && in_[j] == '=') {
                for (++j; j < n && isTagSpace(in_[j]);) ++j;
                if (j < n && (in_[j] == '"' || in_[j] == '\'')) {
                    const qsizetype close = in_.indexOf(in_[j], j + 1);
                    j = close < 0 ? n : close + 1;
                } else {
                    while (j < n && !isTagSpace(in_[j]) && in_[j] != '>') ++j;
                }
                i = j;
            }
            if (name.contains('"') || name.contains('\'') || name.contains('<')) {
                copy(nameBegin);
                at_ = i;
            }
        }
        copy(std::min(i + 1, n));
    }

    static Content contentOf(QByteArrayView name) {
        const auto is = [&](const char* n) { return name.compare(n, Qt::CaseInsensitive) == 0; };
        if (is("script") || is("style")) return Content::Raw;
        if (is("title") || is("textarea") || is("xmp") || is("iframe") || is("noembed") || is("noframes"))
            return Content::Text;
        if (is("plaintext")) return Content::TextToEnd;
        return Content::Markup;
    }

    void startTag() {
        qsizetype nameEnd = at_ + 1;
        while (nameEnd < in_.size() && !isTagSpace(in_[nameEnd]) && in_[nameEnd] != '/' && in_[nameEnd] != '>')
            ++nameEnd;
        const QByteArray name = in_.sliced(at_ + 1, nameEnd - at_ - 1).toByteArray();
        copyTag(nameEnd);
        const Content content = contentOf(name);
        if (content == Content::Markup) return;
        qsizetype end = in_.size();
        if (content != Content::TextToEnd) {
            // The element's own end tag, as `</name` then a space, `/` or `>`.
            const QByteArray close = "</" + name;
            for (qsizetype i = at_; (i = indexOfNoCase(close, i)) >= 0; ++i) {
                const qsizetype after = i + close.size();
                if (after == in_.size() || isTagSpace(in_[after]) || in_[after] == '/' || in_[after] == '>') {
                    end = i;
                    break;
                }
            }
        }
        if (content == Content::Raw) return copy(end);
        for (qsizetype lt; (lt = in_.sliced(at_, end - at_).indexOf('<')) >= 0;) {
            copy(at_ + lt);
            out_ += "&lt;";
            ++at_;
        }
        copy(end);
    }

    qsizetype indexOfNoCase(QByteArrayView what, qsizetype from) const {
        for (qsizetype i = from; (i = in_.indexOf('<', i)) >= 0; ++i)
            if (in_.size() - i >= what.size() && qstrnicmp(in_.data() + i, what.data(), what.size()) == 0) return i;
        return -1;
    }

    QByteArrayView in_, nul_;
    QByteArray out_;
    qsizetype at_ = 0;
};

}  // namespace

// libxml2 cuts a page labelled gbk or gb2312 at the first four-byte sequence; GB18030 is a
// superset that browsers use for those labels. An unlabelled page is UTF-8 when it decodes as such.
const char* encodingFor(QByteArrayView html) {
    const QByteArrayView label = charsetLabel(html.first(std::min<qsizetype>(html.size(), 4096)));
    if (!label.isEmpty()) {
        static const QStringList gbFamily = {"gbk", "gb2312", "gb_2312-80", "x-gbk", "gb18030", "cp936", "euc-cn"};
        return gbFamily.contains(QString::fromLatin1(label).toLower()) ? "GB18030" : nullptr;
    }
    return html.isValidUtf8() ? "UTF-8" : nullptr;
}

QByteArray asBrowserReads(QByteArrayView html, QByteArrayView nul) { return BrowserReading(html, nul).run(); }

}  // namespace browserreading
