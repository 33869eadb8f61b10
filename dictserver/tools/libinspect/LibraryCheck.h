#pragma once
#include <QString>
#include <optional>

// Checks a word library file through and through: the block chain and header counts, every
// slot record, and both indexes (links, order, balance marks, height, each value reached
// exactly once). Gives the first fault found, or nothing for a sound library.
std::optional<QString> checkLibrary(const QString& path);
