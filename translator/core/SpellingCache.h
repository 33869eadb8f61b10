#pragma once
// The word cache's entry for each spelling met in an output pass, so that a token's key (made
// from its lower-cased spelling) is made once per spelling, not once per token, and a token is
// found without making a string of it.
#include "clsItem.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <vector>

class SpellingCache {
public:
    // A spelling's cache entry, and the text it adds to the page, so that a token costs one append.
    struct Spelling {
        clsItem item;
        QString shown;
        QString shownSecond;  // with the item's second meaning
    };

    const Spelling* find(QStringView spelling) const {
        if (const auto code = asciiCode(spelling)) return single_[*code] ? &*single_[*code] : nullptr;
        const auto found = others_.constFind(spelling);
        return found == others_.cend() ? nullptr : &*found;
    }
    const Spelling& insert(const QString& spelling, Spelling entry) {
        if (const auto code = asciiCode(spelling)) return single_[*code].emplace(std::move(entry));
        texts_.push_back(spelling);
        return *others_.insert(texts_.back(), std::move(entry));
    }
    void clear() {
        single_ = {};
        others_.clear();
        texts_.clear();
    }

private:
    // About half the tokens of a page are a single separator; they skip hashing.
    static std::optional<char16_t> asciiCode(QStringView spelling) {
        if (spelling.size() == 1 && spelling[0].unicode() < 128) return spelling[0].unicode();
        return std::nullopt;
    }

    std::array<std::optional<Spelling>, 128> single_;
    QHash<QStringView, Spelling> others_;
    std::vector<QString> texts_;  // hold the text that the keys of others_ view
};
