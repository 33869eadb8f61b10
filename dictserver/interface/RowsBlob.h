#pragma once
// A whole result set as one compact message: how record rows cross the bus.
#include "dictserver/engine/RowsBlobWriter.h"

#include <QByteArray>
#include <QDBusUnixFileDescriptor>
#include <memory>

std::unique_ptr<clsRecordset> rowsFromBlob(const QByteArray& blob);  // nullptr for empty or damaged

// A large result crosses the server's private connection as a sealed memory file: read from
// a socket, a message comes in pieces of a few kilobytes; a file is mapped whole.
QDBusUnixFileDescriptor rowsFile(const QByteArray& blob);  // invalid when none can be made
// The rows of such a file; nullptr for empty or damaged, or a file that is not sealed.
std::unique_ptr<clsRecordset> rowsFromFile(const QDBusUnixFileDescriptor& file);
