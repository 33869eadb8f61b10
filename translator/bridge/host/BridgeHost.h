#pragma once
// The native-messaging host's side of the browser bridge. Requests and replies are JSON texts
// sent in slices ({"part", "parts", "data"}) so that no message passes the browsers' limit:
//   {"cmd":"translate","url":U,"html":H}  -> {"ok","html","wordList","error"}
//   {"cmd":"search","word":W,"xmlPath":P} -> {"ok","found","error","messages"}
//   {"cmd":"wordlist","xmlPath":P}        -> {"ok","html","error"}
// The page is outside input: its size is capped, it is parsed and rewritten but nothing in it
// is run or fetched, and paths it names are used only when they are word lists this translator
// wrote. Each request gets a translator object of its own, as each use of the menu entry or the
// search form creates one; the word files stay read for the life of the process.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <vector>

class BridgeHost {
public:
    static constexpr qsizetype kSliceChars = 256 * 1024;  // at most 3 bytes each once encoded twice
    static constexpr qsizetype kMaxRequestChars = 16 * 1024 * 1024;

    // One message from the browser; the messages to send back (none until a request is whole).
    std::vector<QByteArray> receive(const QByteArray& message);

    // The reply in slices, each one message.
    static std::vector<QByteArray> slices(const QJsonObject& reply);
    // Whether `path` is a word list in the translator's own folder (the name it gives them).
    static bool isOwnWordList(const QString& path);
    // A plain English or Chinese word becomes the expression that finds its entry; anything
    // else is taken as the expression the form's user wrote.
    static QString searchExpression(const QString& word);

private:
    QJsonObject handle(const QJsonObject& request);
    QJsonObject translate(const QJsonObject& request);
    QJsonObject search(const QJsonObject& request);
    QJsonObject wordList(const QJsonObject& request);
    static QJsonObject failure(const QString& error);

    QString pending_;
    int nextPart_ = 0;
};
