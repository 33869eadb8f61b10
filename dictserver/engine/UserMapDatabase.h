#pragma once
// The installed map database belongs to the system and may be read-only to the learner. The
// weights they raise then go into their own copy in their data folder, made from it once, and
// again only when another dictionary is installed over it.
#include <QString>

// The database to open: the installed one when its user may write it; otherwise the user's
// copy, made now when there is none. With no copy to be had, the installed one again, and
// `error` says why (raising a weight then fails with the database's own message).
QString userMapDatabase(const QString& installed, QString& error);
