#pragma once
// Layout of the trainer's system library file, shared by the reader and the writer.
#include <array>

namespace syslib {

constexpr int kPathCount = 8;
constexpr int kPathWidth = 150;
constexpr int kFlagOffset = kPathCount * kPathWidth;  // 1200: 16-bit -1 when the paths are set
constexpr int kPathsRecord = kFlagOffset + 2;         // 1202
constexpr int kHeaderRecord = 124;                    // text(20) UserCount(4) text(100)
constexpr int kUserCountOffset = 20;
constexpr int kUserRecord = 824;                      // UserID(4) text(100) UserName(20) UserFile(200) text(500)
constexpr int kUserNameOffset = 104, kUserNameWidth = 20;
constexpr int kUserFileOffset = 124, kUserFileWidth = 200;

// The eight paths in file order.
enum Path { Chinese, English, MainIndex, WordIndex, MeaningIndex, Lesson, LessonMap, UserLibrary };
constexpr std::array<const char*, kPathCount> kDefaultNames = {
    "wordChinese.orvo", "wordEnglish.orvo", "mIndex.orvo",    "eIndex.orvo",
    "cIndex.orvo",      "Lesson.orvo",      "LessonMap.orvo", "myLibrary.word"};

}  // namespace syslib
