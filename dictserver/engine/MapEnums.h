#pragma once
// Enumeration values the map database layer answers with. Their numbers are fixed by the
// server's public interface.

namespace mapdb {

enum enumCallFunction { enCancel = 0, enOk = 1, enError = -1 };

enum enumLanguage { enChineseQueryEnglish = 0, enEnglishQueryChinese = 1 };

}  // namespace mapdb
