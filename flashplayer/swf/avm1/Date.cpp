// Date: a time in milliseconds since 1970, read and set in local time or UTC.
#include "Builtins.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace swf::avm1 {

namespace {

// The time lives in the object's primitive slot. A non-object receiver, or a primitive that is not
// a number, gives NaN.
double timeOf(const Value& self) {
    return self.isObject() && self.object->primitive.isNumber() ? self.object->primitive.number : kNaNValue();
}

// Builds the instant in UTC from the time truncated to whole milliseconds, then converts it to
// local time unless UTC is asked for.
QDateTime dateTimeOf(double t, bool utc) {
    QDateTime d = QDateTime::fromMSecsSinceEpoch(qint64(t), Qt::UTC);
    return utc ? d : d.toLocalTime();
}

}  // namespace

void installDate(Machine& m) {
    m.dateProto = m.newObject();
    // With no arguments the time is now, and a single argument is taken as milliseconds. Two or
    // more are the year, the zero-based month, the day (default 1), then hours, minutes, seconds
    // and milliseconds, read in local time. Arguments past the seventh are ignored.
    auto construct = [](Machine& m, const Value& self, std::vector<Value>& args) {
        double t = double(QDateTime::currentMSecsSinceEpoch());
        if (args.size() == 1) {
            t = m.toNumber(args[0]);
        } else if (args.size() > 1) {
            double parts[7] = {0, 0, 1, 0, 0, 0, 0};
            for (size_t i = 0; i < std::min<size_t>(args.size(), 7); ++i) parts[i] = m.toNumber(args[i]);
            // Years from 0 to 99 mean 1900 onward: (99, 0) is January 1999.
            if (parts[0] >= 0 && parts[0] < 100) parts[0] += 1900;
            QDateTime d(QDate(int(parts[0]), 1, 1), QTime(0, 0));
            // Months and days are added as offsets, so out-of-range values roll over: month 13 of
            // 2000 lands in February 2001.
            d = d.addMonths(int(parts[1])).addDays(qint64(parts[2]) - 1).addMSecs(
                qint64(((parts[3] * 60 + parts[4]) * 60 + parts[5]) * 1000 + parts[6]));
            t = double(d.toMSecsSinceEpoch());
        }
        // The time is stored only on an object receiver, and the receiver is returned either way.
        if (self.isObject()) {
            self.object->className = QStringLiteral("Date");
            self.object->primitive = Value(t);
        }
        return self;
    };
    defineClass(
        m, QStringLiteral("Date"), m.dateProto,
        [](Machine&, const Value&, std::vector<Value>&) {
            // Calling Date without new ignores its arguments and returns the current local time as
            // a string.
            return Value(QDateTime::currentDateTime().toString(QStringLiteral("ddd MMM d HH:mm:ss 'GMT'tt yyyy")));
        },
        construct);
    const ObjectPtr& p = m.dateProto;
    m.method(p, QStringLiteral("getTime"), [](Machine&, const Value& s, std::vector<Value>&) { return Value(timeOf(s)); });
    m.method(p, QStringLiteral("valueOf"), [](Machine&, const Value& s, std::vector<Value>&) { return Value(timeOf(s)); });
    m.method(p, QStringLiteral("setTime"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        // A receiver that is not an object is left alone, and its result is NaN.
        if (s.isObject()) s.object->primitive = Value(m.toNumber(arg(args, 0)));
        return Value(timeOf(s));
    });
    using Part = double (*)(const QDateTime&);
    // Each entry names a date part and reads it from a QDateTime; the loop below turns it into get
    // and getUTC methods.
    const std::pair<const char*, Part> parts[] = {
        {"FullYear", [](const QDateTime& d) { return double(d.date().year()); }},
        {"Year", [](const QDateTime& d) { return double(d.date().year() - 1900); }},
        {"Month", [](const QDateTime& d) { return double(d.date().month() - 1); }},
        {"Date", [](const QDateTime& d) { return double(d.date().day()); }},
        {"Day", [](const QDateTime& d) { return double(d.date().dayOfWeek() % 7); }},
        {"Hours", [](const QDateTime& d) { return double(d.time().hour()); }},
        {"Minutes", [](const QDateTime& d) { return double(d.time().minute()); }},
        {"Seconds", [](const QDateTime& d) { return double(d.time().second()); }},
        {"Milliseconds", [](const QDateTime& d) { return double(d.time().msec()); }}};
    for (const auto& part : parts) {
        const auto& name = part.first;
        const auto fn = part.second;  // a lambda may not capture a structured binding in every compiler
        for (bool utc : {false, true}) {
            // Year gets only a local getter (getYear, the year minus 1900), with no getUTCYear.
            if (utc && QLatin1String(name) == QLatin1String("Year")) continue;
            const QString n = QStringLiteral("get") + (utc ? QStringLiteral("UTC") : QString()) + QString::fromLatin1(name);
            m.method(p, n, [fn, utc](Machine&, const Value& s, std::vector<Value>&) {
                const double t = timeOf(s);
                // A NaN time gives NaN for every part instead of reading an invalid date.
                return Value(std::isnan(t) ? kNaNValue() : fn(dateTimeOf(t, utc)));
            });
        }
    }
    m.method(p, QStringLiteral("getTimezoneOffset"), [](Machine&, const Value&, std::vector<Value>&) {
        // Uses the current moment, not the stored date, in minutes with positive values west of
        // UTC: UTC+2 gives -120.
        return Value(-QDateTime::currentDateTime().offsetFromUtc() / 60.0);
    });
    m.method(p, QStringLiteral("toString"), [](Machine&, const Value& s, std::vector<Value>&) {
        const double t = timeOf(s);
        if (std::isnan(t)) return Value(QStringLiteral("Invalid Date"));
        const QDateTime d = dateTimeOf(t, false);
        const int offset = d.offsetFromUtc() / 60;
        // The C locale keeps the day and month names in English. An offset of -330 minutes is
        // printed as GMT-0530.
        return Value(QLocale::c().toString(d, QStringLiteral("ddd MMM d HH:mm:ss ")) + QStringLiteral("GMT") +
                     (offset < 0 ? u'-' : u'+') +
                     QStringLiteral("%1%2").arg(std::abs(offset) / 60, 2, 10, QChar(u'0')).arg(std::abs(offset) % 60, 2, 10, QChar(u'0')) +
                     u' ' + QString::number(d.date().year()));
    });
}

}  // namespace swf::avm1
