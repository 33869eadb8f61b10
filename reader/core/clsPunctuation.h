#pragma once
// One non-word token on a page, kept as its code-page code as the page view expects.
#include <QString>
#include <optional>

class clsPunctuation {
public:
    // No code: the message "Undefine Punctuation Char." and nothing stored.
    void InitPunctuation(std::optional<qint32> code, bool isStatementEnd);
    qint32 Asc() const { return asc_; }
    bool bSpeart() const { return end_; }
    QString toString() const;

    // The character's code: its byte when single-byte, the bytes read as a signed number when
    // longer (so negative: a double-byte code is a signed 16-bit value).
    static qint32 ansiCode(QStringView character);

private:
    qint32 asc_ = 0;
    bool end_ = false;
};
