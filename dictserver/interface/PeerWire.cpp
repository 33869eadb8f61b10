/*
 * Converts between Qt values and the arguments of libdbus messages for the private connection.
 * append() writes each QVariant through appendValue, picked by its type. Ints and bytes go into an
 * array as one fixed block, and strings go in one at a time. A container that fails to fill is
 * abandoned so it is not left open. arguments() reads each argument back through takeValue into
 * the matching Qt type. Both stop at the first value of an unsupported type and report failure.
 */
#include "dictserver/interface/PeerWire.h"

#include <QByteArray>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QStringList>
#include <dbus/dbus.h>

namespace peerwire {
namespace {

// libdbus copies the string into the message during the call, so the temporary UTF-8 buffer only
// has to last until it returns. Note the pointer-to-pointer argument.
bool appendString(DBusMessageIter& it, const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    const char* data = utf8.constData();
    return dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &data);
}

// Writes `count` elements in one block; on failure the container is abandoned so the message is
// not left with an open array.
template <class T>
bool appendFixedArray(DBusMessageIter& it, int type, const char* signature, const T* data, int count) {
    DBusMessageIter array;
    if (!dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, signature, &array)) return false;
    if (!dbus_message_iter_append_fixed_array(&array, type, &data, count)) {
        dbus_message_iter_abandon_container(&it, &array);
        return false;
    }
    return dbus_message_iter_close_container(&it, &array);
}

bool appendValue(DBusMessageIter& it, const QVariant& v) {
    // Dispatch is on the exact type, so a qlonglong or a double falls through to the default
    // branch and fails rather than being narrowed.
    switch (v.typeId()) {
    case QMetaType::Int: {
        const dbus_int32_t i = v.toInt();
        return dbus_message_iter_append_basic(&it, DBUS_TYPE_INT32, &i);
    }
    case QMetaType::Bool: {
        const dbus_bool_t b = v.toBool();
        return dbus_message_iter_append_basic(&it, DBUS_TYPE_BOOLEAN, &b);
    }
    case QMetaType::QString:
        return appendString(it, v.toString());
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return appendFixedArray(it, DBUS_TYPE_BYTE, DBUS_TYPE_BYTE_AS_STRING,
                                reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()));
    }
    // Each string is appended in turn; an empty list gives an empty array.
    case QMetaType::QStringList: {
        DBusMessageIter array;
        if (!dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &array)) return false;
        for (const QString& s : v.toStringList())
            if (!appendString(array, s)) {
                dbus_message_iter_abandon_container(&it, &array);
                return false;
            }
        return dbus_message_iter_close_container(&it, &array);
    }
    default:
        if (v.metaType() == QMetaType::fromType<QDBusUnixFileDescriptor>()) {
            const int fd = v.value<QDBusUnixFileDescriptor>().fileDescriptor();  // libdbus sends a copy
            return fd >= 0 && dbus_message_iter_append_basic(&it, DBUS_TYPE_UNIX_FD, &fd);
        }
        // QList<int> has no QMetaType enum case of its own, so it is recognised by its meta type;
        // every other type is rejected here.
        if (v.metaType() != QMetaType::fromType<QList<int>>()) return false;
        const QList<int> ints = v.value<QList<int>>();
        // The assertion lets the int buffer be passed as an int32 array without conversion.
        static_assert(sizeof(int) == sizeof(dbus_int32_t));
        return appendFixedArray(it, DBUS_TYPE_INT32, DBUS_TYPE_INT32_AS_STRING, ints.constData(), int(ints.size()));
    }
}

// The pointer from libdbus is only valid while the message lives, so it is copied into a QString
// at once.
QString takeString(DBusMessageIter& it) {
    const char* s = nullptr;
    dbus_message_iter_get_basic(&it, &s);
    return QString::fromUtf8(s);
}

bool takeValue(DBusMessageIter& it, QVariant& v) {
    switch (dbus_message_iter_get_arg_type(&it)) {
    case DBUS_TYPE_INT32: {
        dbus_int32_t i = 0;
        dbus_message_iter_get_basic(&it, &i);
        v = int(i);
        return true;
    }
    case DBUS_TYPE_BOOLEAN: {
        dbus_bool_t b = false;
        dbus_message_iter_get_basic(&it, &b);
        v = bool(b);
        return true;
    }
    case DBUS_TYPE_STRING:
        v = takeString(it);
        return true;
    case DBUS_TYPE_UNIX_FD: {
        int fd = -1;  // a copy of the sender's, ours to close
        dbus_message_iter_get_basic(&it, &fd);
        QDBusUnixFileDescriptor file;
        // The descriptor is handed over rather than duplicated again, so the
        // QDBusUnixFileDescriptor closes it when the last copy goes.
        file.giveFileDescriptor(fd);
        v = QVariant::fromValue(file);
        return true;
    }
    case DBUS_TYPE_ARRAY:
        break;
    default:
        return false;
    }
    DBusMessageIter array;
    // The element type is read from the array itself, so an empty array still decodes to the right
    // Qt type.
    const int element = dbus_message_iter_get_element_type(&it);
    dbus_message_iter_recurse(&it, &array);
    if (element == DBUS_TYPE_STRING) {
        QStringList list;
        // Stops when the iterator runs past the last element.
        for (; dbus_message_iter_get_arg_type(&array) == DBUS_TYPE_STRING; dbus_message_iter_next(&array))
            list << takeString(array);
        v = list;
        return true;
    }
    int count = 0;
    if (element == DBUS_TYPE_BYTE) {
        const char* data = nullptr;
        // The fixed-array pointer points into the message; the QByteArray constructor copies it.
        dbus_message_iter_get_fixed_array(&array, &data, &count);
        v = QByteArray(data, count);
        return true;
    }
    if (element == DBUS_TYPE_INT32) {
        const int* data = nullptr;
        dbus_message_iter_get_fixed_array(&array, &data, &count);
        v = QVariant::fromValue(QList<int>(data, data + count));
        return true;
    }
    // Arrays of any other element type, for example booleans, make the whole message fail.
    return false;
}

}  // namespace

bool append(DBusMessage* message, const QVariantList& values) {
    DBusMessageIter it;
    dbus_message_iter_init_append(message, &it);
    for (const QVariant& v : values)
        if (!appendValue(it, v)) return false;
    return true;
}

bool arguments(DBusMessage* message, QVariantList& values) {
    // On failure the list keeps the values decoded before the bad one.
    values.clear();
    DBusMessageIter it;
    // A message with no arguments succeeds with an empty list.
    if (!dbus_message_iter_init(message, &it)) return true;
    do {
        QVariant v;
        if (!takeValue(it, v)) return false;
        values << v;
    } while (dbus_message_iter_next(&it));
    return true;
}

}  // namespace peerwire
