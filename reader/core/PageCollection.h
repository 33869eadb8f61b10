#pragma once
// One page: its occurrences and punctuation marks in token order, then the page text.
#include "reader/core/clsPunctuation.h"
#include "reader/core/clsStoryWord.h"

#include <QString>
#include <memory>
#include <variant>
#include <vector>

using PageItem = std::variant<std::shared_ptr<clsStoryWord>, std::shared_ptr<clsPunctuation>, QString>;
using PageCollection = std::vector<PageItem>;
