// The native-messaging host: its framing, its slices, and its three requests on a small trainer
// installation written by the tests.
#include "BridgeHost.h"
#include "NativeMessaging.h"
#include "TrainerFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <unistd.h>

namespace {

// Owns both ends of an OS pipe. closeWrite lets a test give the reader end of input, and it marks
// the write end -1 so the destructor does not close it twice.
struct Pipe {
    int fd[2];
    Pipe() { EXPECT_EQ(::pipe(fd), 0); }
    ~Pipe() {
        ::close(fd[0]);
        if (fd[1] >= 0) ::close(fd[1]);
    }
    void closeWrite() {
        ::close(fd[1]);
        fd[1] = -1;
    }
};

// Requests are cut into slices the same way replies are, since both directions share the part,
// parts and data shape.
std::vector<QByteArray> requestSlices(const QJsonObject& request) { return BridgeHost::slices(request); }

// Sends a request in slices and joins the reply's slices, as the extension does.
QJsonObject ask(BridgeHost& host, const QJsonObject& request) {
    std::vector<QByteArray> replies;
    for (const QByteArray& slice : requestSlices(request)) {
        // The host may answer only when the last slice arrives; a reply any earlier means it acted
        // on a partial request. The final receive replaces the empty vector with the reply's
        // slices.
        EXPECT_TRUE(replies.empty()) << "a reply before the request was whole";
        replies = host.receive(slice);
    }
    QString joined;
    for (const QByteArray& reply : replies) {
        EXPECT_LE(reply.size(), NativeMessaging::kMaxMessage);
        // Each slice's data holds one piece of the reply's JSON text, so the pieces are joined in
        // order before the whole is parsed.
        joined += QJsonDocument::fromJson(reply).object().value("data").toString();
    }
    return QJsonDocument::fromJson(joined.toUtf8()).object();
}

// Sends a translate request, fails the test when ok is false, optionally hands back the full reply
// (for its wordList), and returns the rewritten page.
QString translatedPage(BridgeHost& host, const QString& html, const QString& url, QJsonObject* reply = nullptr) {
    const QJsonObject answer = ask(host, {{"cmd", "translate"}, {"url", url}, {"html", html}});
    EXPECT_TRUE(answer.value("ok").toBool()) << answer.value("error").toString().toStdString();
    if (reply) *reply = answer;
    return answer.value("html").toString();
}

}  // namespace

TEST(NativeMessaging, FramesRoundTripAndRefusesBrokenOnes) {
    {
        Pipe pipe;
        // One pipe serves as the writer's output and the reader's input; -1 marks the descriptor
        // each object never uses.
        NativeMessaging out(-1, pipe.fd[1]), in(pipe.fd[0], -1);
        QString error;
        // The non-ASCII character checks that the length counts UTF-8 bytes, not characters.
        ASSERT_TRUE(out.write(R"({"a":"猫"})", error));
        pipe.closeWrite();
        EXPECT_EQ(in.read(error).value_or("none"), QByteArray(R"({"a":"猫"})"));
        // After closeWrite, this read meets end of input at its first byte, which must give
        // nullopt with no error.
        EXPECT_FALSE(in.read(error));
        EXPECT_TRUE(error.isEmpty()) << "the end of input is no error";
    }
    // The first frame claims one byte over kMaxMessage and must be refused from its prefix alone.
    // The second claims 10 bytes but sends only 2, so reading the body ends early.
    const struct {
        const char* what;
        uint32_t length;
        QByteArray body;
    } broken[] = {
        {"over the limit", uint32_t(NativeMessaging::kMaxMessage + 1), "{}"},
        {"cut short", 10, "{}"},
    };
    for (const auto& c : broken) {
        Pipe pipe;
        // The prefix is written raw in machine order, as NativeMessaging writes it.
        ASSERT_EQ(::write(pipe.fd[1], &c.length, sizeof c.length), ssize_t(sizeof c.length));
        ASSERT_EQ(::write(pipe.fd[1], c.body.constData(), size_t(c.body.size())), c.body.size());
        pipe.closeWrite();
        NativeMessaging in(pipe.fd[0], -1);
        QString error;
        EXPECT_FALSE(in.read(error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    QString error;
    // Descriptors of -1 are never touched, because the size check refuses the oversized reply
    // before any write.
    NativeMessaging out(-1, -1);
    EXPECT_FALSE(out.write(QByteArray(NativeMessaging::kMaxMessage + 1, 'x'), error));
}

// Large texts of the worst kind for their encoded size (non-ASCII, quotes, backslashes) and a
// surrogate pair on a slice boundary.
TEST(BridgeHost, SlicesStayUnderTheLimitAndJoinToTheWhole) {
    // Each of these characters takes three UTF-8 bytes, and each quote is escaped once in the
    // reply's JSON and again inside a slice's data string. That makes these texts grow the most
    // once sliced.
    QString text = QString(BridgeHost::kSliceChars - 20, u'猫') + QStringLiteral("\"\\𝄞");
    text += QString(3 * BridgeHost::kSliceChars, u'"');
    const QJsonObject reply{{"ok", true}, {"html", text}};
    const std::vector<QByteArray> slices = BridgeHost::slices(reply);
    // Escaped, the quotes alone fill far more than three slices, so the reply really was split.
    ASSERT_GT(slices.size(), 3u);
    QString joined;
    for (size_t i = 0; i < slices.size(); ++i) {
        EXPECT_LE(slices[i].size(), NativeMessaging::kMaxMessage) << i;
        const QJsonObject slice = QJsonDocument::fromJson(slices[i]).object();
        // part counts from 0, and parts carries the same total on every slice.
        EXPECT_EQ(slice.value("part").toInt(), int(i));
        EXPECT_EQ(slice.value("parts").toInt(), int(slices.size()));
        joined += slice.value("data").toString();
    }
    // Joining the data strings in order must rebuild the reply exactly, down to the four-byte
    // character.
    EXPECT_EQ(QJsonDocument::fromJson(joined.toUtf8()).object(), reply);
}

TEST(BridgeHost, RefusesMalformedAndOversizedRequests) {
    BridgeHost host;
    // Sends one whole message and returns the error text of its single reply: empty when ok is
    // true, or a marker when the host answers with anything other than one slice.
    const auto error = [&](const QByteArray& message) {
        const std::vector<QByteArray> reply = host.receive(message);
        if (reply.size() != 1) return QString("no single reply");
        const QJsonObject answer =
            QJsonDocument::fromJson(QJsonDocument::fromJson(reply[0]).object().value("data").toString().toUtf8()).object();
        return answer.value("ok").toBool() ? QString() : answer.value("error").toString();
    };
    EXPECT_FALSE(error("not json").isEmpty());
    // A first slice numbered 1 is refused rather than waited for.
    EXPECT_FALSE(error(R"({"part":1,"parts":2,"data":"{}"})").isEmpty()) << "a slice out of order";
    // Here data parses as JSON but is an array, not a request object.
    EXPECT_FALSE(error(R"({"part":0,"parts":1,"data":"[1]"})").isEmpty());
    EXPECT_TRUE(error(R"({"part":0,"parts":1,"data":"{\"cmd\":\"run\"}"})").contains("unknown request"));
    // 100 slices of kSliceChars each (100 × 256 Ki, about 25 Mi characters) exceed
    // kMaxRequestChars (16 Mi), so the host must refuse the request well before the last slice.
    const QByteArray big = QJsonDocument(QJsonObject{{"part", 0}, {"parts", 100},
                                                     {"data", QString(BridgeHost::kSliceChars, u'x')}})
                               .toJson(QJsonDocument::Compact);
    for (int i = 0; i < 100; ++i) {
        QByteArray slice = big;
        // Only the part number changes, so each slice arrives in order and only the growing total
        // decides when the host stops.
        slice.replace("\"part\":0", "\"part\":" + QByteArray::number(i));
        const std::vector<QByteArray> reply = host.receive(slice);
        if (reply.empty()) continue;
        EXPECT_TRUE(QString::fromUtf8(reply[0]).contains("MiB")) << "refused at slice " << i;
        // The refusal may come at most one slice past the limit: 16 Mi / 256 Ki is 64 slices, so i
        // + 1 may be at most 65.
        EXPECT_LE(qsizetype(i + 1) * BridgeHost::kSliceChars, BridgeHost::kMaxRequestChars + BridgeHost::kSliceChars);
        break;
    }
}

// The page arrives decoded already, whatever its meta element says; its own base stays, and a
// base naming the page's address is added only for addresses a browser resolves against.
TEST(BridgeHost, TranslatesThePageItIsSentAndKeepsItsBase) {
    TrainerFixture fixture(sampleWords());
    BridgeHost host;
    // The meta element names a legacy encoding, yet the CJK and four-byte characters must come out
    // exactly as sent.
    const QString gbkLabelled = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"gbk\"><title>T</title></head><body><p>The cat 猫 𝄞</p></body></html>");
    QJsonObject reply;
    const QString html = translatedPage(host, gbkLabelled, "https://example.org/a/b.html", &reply);
    // The known word gets its meaning in brackets right after it, while the characters the page
    // already had stay untouched.
    EXPECT_TRUE(html.contains(QStringLiteral("cat(猫) 猫 𝄞"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<base href=\"https://example.org/a/b.html\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("Wispen套装版--T")));
    // The reply names the list written for this page, and that list must pass the same ownership
    // check that search and wordlist apply.
    EXPECT_TRUE(BridgeHost::isOwnWordList(reply.value("wordList").toString()));

    // A page with its own relative base keeps it, and no base carrying the page's address is
    // added.
    const QString own = QStringLiteral("<html><head><base href=\"/x/\"></head><body>book</body></html>");
    const QString kept = translatedPage(host, own, "https://example.org/");
    EXPECT_TRUE(kept.contains(QStringLiteral("<base href=\"/x/\">")));
    EXPECT_FALSE(kept.contains(QStringLiteral("example.org")));
    // An address that browsers do not resolve against gets no base element at all.
    EXPECT_FALSE(translatedPage(host, "<html><head></head><body>cat</body></html>", "javascript:alert(1)")
                     .contains(QStringLiteral("<base")));

    // Whitespace-only html counts as empty and is refused with this exact text.
    const QJsonObject refused = ask(host, {{"cmd", "translate"}, {"url", "x"}, {"html", "   "}});
    EXPECT_FALSE(refused.value("ok").toBool());
    EXPECT_EQ(refused.value("error").toString(), QStringLiteral("the page is empty"));
}

TEST(BridgeHost, SearchesOnlyItsOwnWordLists) {
    TrainerFixture fixture(sampleWords());
    BridgeHost host;
    QJsonObject translated;
    // Translating first makes the host write a list of its own to search.
    translatedPage(host, "<html><body><p>The cat and the book.</p></body></html>", "https://example.org/", &translated);
    const QString list = translated.value("wordList").toString();
    // English lookup ignores case, so Cat finds cat, and a Chinese word finds its English entry. A
    // full expression runs as written. An unknown word and a malformed expression both still give
    // ok, with nothing found.
    const struct {
        QString word;
        QString found;
    } cases[] = {
        {"Cat", "<chinese>n. 猫，猫科动物</chinese>"},
        {QStringLiteral("书籍"), "<eng>book</eng>"},
        {"//Word[@eng='The']", "<eng>The</eng>"},
        {"dog", ""},
        {"][ not xpath", ""},
    };
    for (const auto& c : cases) {
        const QJsonObject reply = ask(host, {{"cmd", "search"}, {"word", c.word}, {"xmlPath", list}});
        EXPECT_TRUE(reply.value("ok").toBool()) << c.word.toStdString();
        const QString found = reply.value("found").toString();
        EXPECT_TRUE(c.found.isEmpty() ? found.isEmpty() : found.contains(c.found)) << c.word.toStdString() << found.toStdString();
        EXPECT_EQ(reply.value("messages").toArray(), QJsonArray{"Exit"});
    }

    // Elsewhere: an XML file of the user's, a copy of a list under the list's name, and a link
    // from the lists' folder to a file outside it.
    QTemporaryDir elsewhere;
    // The copy keeps the list's file-name pattern, so ownership cannot rest on the name alone.
    const QString copy = elsewhere.path() + "/temp20040303090507.xml";
    ASSERT_TRUE(QFile::copy(list, copy));
    // A link inside the lists' folder that points outside it must also be refused, so the check
    // has to follow where the path really leads.
    const QString link = fixture.root() + "temp/temp20990101000000.xml";
    ASSERT_TRUE(QFile::link(copy, link));
    // The copy, the link, another file of the installation, a system file and an empty path are
    // each refused by both search and wordlist.
    for (const QString& path : {copy, link, fixture.root() + "WordWispon.ini", QString("/etc/passwd"), QString()}) {
        const QJsonObject reply = ask(host, {{"cmd", "search"}, {"word", "cat"}, {"xmlPath", path}});
        EXPECT_FALSE(reply.value("ok").toBool()) << path.toStdString();
        // Search refuses with the host's fixed error text and an empty found.
        EXPECT_EQ(reply.value("error").toString(), QStringLiteral("指定的词汇数据有错误,不能查询.")) << path.toStdString();
        EXPECT_TRUE(reply.value("found").toString().isEmpty());
        const QJsonObject view = ask(host, {{"cmd", "wordlist"}, {"xmlPath", path}});
        EXPECT_FALSE(view.value("ok").toBool()) << path.toStdString();
    }
}

// A search expression from a page runs on the host's own list with bounded size and work: the
// host answers at once, says why nothing was found, and still finds words.
TEST(BridgeHost, SearchesAreBoundedInSizeAndWork) {
    TrainerFixture fixture(sampleWords());
    // About 175 KB of entries, enough that an expression nesting counts over every element would
    // run for minutes without a bound.
    QByteArray words = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Pagecraft>";
    for (int i = 0; words.size() < 175'000; ++i) {
        QString word = QStringLiteral("w") + QString::number(i);  // w, then the digits as letters a-j
        // Turning each digit into a letter keeps every name a plain word that the host looks up as
        // one. For example, i = 1234 gives wbcde, which the third case finds.
        for (qsizetype k = 1; k < word.size(); ++k) word[k] = QChar(u'a' + (word[k].unicode() - u'0'));
        words += QStringLiteral("<Word eng=\"%1\">%1<eng>%1</eng><chinese>n. 词</chinese></Word>").arg(word).toUtf8();
    }
    words += "</Pagecraft>";
    ASSERT_TRUE(QDir().mkpath(fixture.root() + "temp"));
    // The file sits in the lists' own folder and follows their name pattern, so the host accepts
    // it as its own.
    const QString list = fixture.root() + "temp/temp20991231235959.xml";
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(words);
    file.close();

    BridgeHost host;
    // The first case evaluates a count over all elements for every element, so its work grows with
    // the square of the list. The second is far longer than the host accepts. The third is an
    // upper-case plain word that finds its lower-case entry.
    const struct {
        QString word, error, found;
    } cases[] = {
        {"//*[count(//*[count(//*) > 0]) > 0]", QStringLiteral("查询条件太复杂,已停止查询."), ""},
        {"//Word[@eng=\"" + QString(100'000, u'a') + "\"]", QStringLiteral("查询条件太长(超过1024个字符),没有查询."), ""},
        {"WBCDE", "", "<eng>wbcde</eng>"},
    };
    for (const auto& c : cases) {
        QElapsedTimer clock;
        clock.start();
        const QJsonObject reply = ask(host, {{"cmd", "search"}, {"word", c.word}, {"xmlPath", list}});
        // A bounded search must answer within five seconds, whether it stops early, refuses, or
        // finds.
        EXPECT_LT(clock.elapsed(), 5'000) << c.word.left(40).toStdString();  // unbounded: minutes
        EXPECT_EQ(reply.value("error").toString(), c.error);
        // A refused search has ok false and an empty found; a successful one has no error text.
        EXPECT_EQ(reply.value("ok").toBool(), c.error.isEmpty());
        EXPECT_TRUE(reply.value("found").toString().contains(c.found));
        EXPECT_EQ(c.found.isEmpty(), reply.value("found").toString().isEmpty());
    }
}

TEST(BridgeHost, ShowsAWordListThroughTheShippedStyleSheet) {
    TrainerFixture fixture(sampleWords());
    BridgeHost host;
    QJsonObject translated;
    translatedPage(host, "<html><body><p>The cat & the <b>tag</b>.</p></body></html>", "https://example.org/", &translated);
    const QJsonObject request{{"cmd", "wordlist"}, {"xmlPath", translated.value("wordList").toString()}};
    // Before the style sheet is installed, the request fails, and its error names the sheet file
    // the host looked for.
    const QJsonObject missing = ask(host, request);
    EXPECT_FALSE(missing.value("ok").toBool());
    EXPECT_TRUE(missing.value("error").toString().contains("WordXMLFormat.XSL"));

    // The sheet's location comes from the CommonProgramFiles environment variable, so the test
    // installs the shipped copy there.
    const QString sheet = qEnvironmentVariable("CommonProgramFiles") + "/Orvo/Pagecraft/WordXMLFormat.XSL";
    QDir().mkpath(QFileInfo(sheet).path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRIDGE_SOURCE_DIR "/WordXMLFormat.XSL"), sheet));
    const QJsonObject shown = ask(host, request);
    ASSERT_TRUE(shown.value("ok").toBool()) << shown.value("error").toString().toStdString();
    const QString html = shown.value("html").toString();
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"eng\">cat</td><td>n. 猫，猫科动物</td>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"eng\"></td><td>vt. 把锚吊放在锚架上</td>"))) << "the word once";
    // A meaning that holds markup stays text.
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;标签")));
    // Markup inside a meaning reaches the page as escaped text, never as a live script element.
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
}

// Each use of the menu entry is a translator of its own: one page's list holds its words only.
TEST(BridgeHost, EachPageGetsItsOwnWordList) {
    TrainerFixture fixture(sampleWords());
    BridgeHost host;
    QJsonObject first, second;
    // Each translate builds its own translator, so the second page's list holds book but not the
    // first page's cat.
    translatedPage(host, "<html><body>cat</body></html>", "https://example.org/1", &first);
    translatedPage(host, "<html><body>book</body></html>", "https://example.org/2", &second);
    ASSERT_NE(first.value("wordList"), second.value("wordList"));
    const QByteArray list = readAll(second.value("wordList").toString());
    EXPECT_TRUE(list.contains("<eng>book</eng>"));
    EXPECT_FALSE(list.contains("<eng>cat</eng>"));
}
