#pragma once
// Creates an empty map database with the project's schema.
#include <QString>

// Fails (false, `error` set) when the file exists already or cannot be written.
bool createMapDatabase(const QString& path, QString& error);
