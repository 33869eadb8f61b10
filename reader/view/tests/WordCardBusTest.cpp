// The word card's weighing of a chosen pairing, over a private session bus: two clients of one
// activated server, the reader whose card chooses and a second one that looks the word up.
#include "DialogDriver.h"

#include "common/bus/PrivateBus.h"
#include "dictserver/interface/BusServer.h"
#include "dictserver/service/tests/ServerFolder.h"
#include "reader/client/clsSearchWord.h"
#include "reader/core/clsDocument.h"
#include "reader/view/MeaningChoiceDialog.h"
#include "reader/view/myWordControl.h"

namespace {

// Hooks that make a clsSearchWord reach the dictionary server through the given bus connection. A
// terminate call makes the test fail.
clsSearchWord::Hooks overBus(QDBusConnection connection) {
    clsSearchWord::Hooks h;
    h.createServer = [connection](QString& error) -> std::unique_ptr<ServerObject> {
        return BusServer::create(connection, error);
    };
    h.terminate = [](int) { ADD_FAILURE() << "the dictionary server did not start"; };
    return h;
}

// Returns the first Chinese meaning of the first result for english, or an empty string when the
// search returns nothing or no entries.
QString firstMeaningOf(clsSearchWord& client, const QString& english) {
    auto found = client.Search(english, 1, 0, 0);
    if (!found || found->Count() == 0) return {};
    found->MoveFirst();
    return found->Chinese(0);
}

}  // namespace

TEST(WordCardOverTheBus, AChoiceOnTheCardPutsThatMeaningFirstForAnotherClient) {
    ServerFolder server;
    // The bus gets the server folder's services; each client below connects under its own name.
    PrivateBus bus({server.services()});
    ASSERT_TRUE(bus.isUp());
    clsSearchWord reader(overBus(bus.connect(QStringLiteral("reader"))));
    clsSearchWord browser(overBus(bus.connect(QStringLiteral("browser"))));
    reader.Start();
    browser.Start();

    // The document uses the reader client, so its pages carry that client's meanings.
    clsDocument doc;
    doc.setDictionary(&reader);
    QString text = QStringLiteral("The quay.");
    doc.ProcessFiletoWord(text);
    doc.MatchEnglish(false);
    PageCollection page;
    doc.Top5Statement(page);
    doc.FillWord(page);
    clsStoryWord* quay = nullptr;
    for (const PageItem& item : page)
        if (const auto* o = std::get_if<std::shared_ptr<clsStoryWord>>(&item); o && (*o)->English() == u"quay") quay = o->get();
    ASSERT_NE(quay, nullptr);
    const int n = quay->Word()->ChineseCount();
    ASSERT_GE(n, 2);
    // Chinese counts from 1, so Chinese(n) is the last of the n meanings.
    const QString last = quay->Word()->Chinese(n);
    // Before the choice, the browser must not already see the last meaning first. Otherwise the
    // final check would prove nothing.
    ASSERT_NE(firstMeaningOf(browser, QStringLiteral("quay")), last);

    myWordControl card;
    card.oDocument = &doc;
    card.setDictionary(&reader);
    card.SetWord(quay, 0);
    card.show();
    // The handler is registered before chooseMeaning, which opens the dialog; it presses OK as
    // soon as the dialog appears.
    whenOpen<MeaningChoiceDialog>([](MeaningChoiceDialog& d) { click(d, QStringLiteral("确定")); });
    card.chooseMeaning(n);
    EXPECT_EQ(quay->FirstChinese(true), last);
    // The browser is a separate client with nothing shared but the server, so this shows that the
    // choice was written to the server.
    EXPECT_EQ(firstMeaningOf(browser, QStringLiteral("quay")), last);
}
