/*
 * Converts between script primitives: strings to numbers by the rules of each movie version,
 * numbers to their printed form in base 10 or another radix, property names to array indices, and
 * numbers to wrapped 32-bit or bounded ints. Each function works only on its arguments and shares
 * no state.
 */
#include "Value.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace swf::avm1 {

double stringToNumber(const QString& s, int version) {
    // toLatin1 turns characters outside Latin-1 into '?', which no branch below takes as a digit.
    const QByteArray a = s.toLatin1();
    const char* p = a.constData();
    if (version < 5) {
        // The oldest movies read the number at the front and forget the rest.
        char* end = nullptr;
        const double d = std::strtod(p, &end);
        // Before version 5, text with no number at its front gives 0 rather than NaN: "12abc"
        // gives 12 and "abc" gives 0.
        return end == p ? 0 : d;
    }
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    // From version 5 on, an empty string or one of only whitespace gives NaN.
    if (!*p) return std::numeric_limits<double>::quiet_NaN();
    if (version >= 6) {
        // Hexadecimal after 0x, octal after a leading 0 when every digit allows it.
        const char* q = p;
        const bool negative = *q == '-';
        if (*q == '-' || *q == '+') ++q;
        if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) {
            char* end = nullptr;
            const long long v = std::strtoll(q + 2, &end, 16);
            // Trailing junk or no digits at all after 0x gives NaN. The value is wrapped through
            // int32_t, so "0xFFFFFFFF" gives -1.
            if (*end || end == q + 2) return std::numeric_limits<double>::quiet_NaN();
            return negative ? -double(int32_t(v)) : double(int32_t(v));
        }
        if (q[0] == '0' && q[1]) {
            bool octal = true;
            // Octal applies only when every character after the leading 0 is 0 to 7: "010" gives 8
            // and "-010" gives -8, while "019" falls through to decimal 19.
            for (const char* c = q + 1; *c; ++c) octal = octal && *c >= '0' && *c <= '7';
            if (octal) {
                const double v = double(int32_t(std::strtoll(q + 1, nullptr, 8)));
                return negative ? -v : v;
            }
        }
    }
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    // Requiring a digit or a dot here keeps out words such as "Infinity" that strtod would
    // otherwise accept.
    if (!((*q >= '0' && *q <= '9') || *q == '.')) return std::numeric_limits<double>::quiet_NaN();
    char* end = nullptr;
    const double d = std::strtod(p, &end);
    if (end == p) return std::numeric_limits<double>::quiet_NaN();
    // Any trailing character, including trailing whitespace, makes the whole string NaN: "12 "
    // gives NaN.
    return *end ? std::numeric_limits<double>::quiet_NaN() : d;
}

QString numberToString(double d) {
    if (std::isnan(d)) return QStringLiteral("NaN");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (d == 0) return QStringLiteral("0");
    // Whole numbers under 1e15 print as an integer with no point: 3.0 gives "3".
    if (std::abs(d) < 1e15 && d == std::trunc(d)) return QString::number(qint64(d));
    // Fifteen significant digits; an exponent below 1e-5 and from 1e15 up.
    QString e = QString::number(d, 'e', 14);
    const int at = e.indexOf(u'e');
    const int exponent = e.mid(at + 1).toInt();
    QString mantissa = e.left(at);
    // For example, 1e-7 gives the mantissa "1.00000000000000", trimmed to "1", so the result is
    // "1e-7". 1e21 gives "1e+21".
    if (exponent < -5 || exponent >= 15) {
        if (mantissa.contains(u'.')) {
            while (mantissa.endsWith(u'0')) mantissa.chop(1);
            if (mantissa.endsWith(u'.')) mantissa.chop(1);
        }
        return mantissa + u'e' + (exponent < 0 ? u'-' : u'+') + QString::number(std::abs(exponent));
    }
    // Fixed notation with 14 - exponent decimals keeps 15 significant digits: 0.1 has exponent -1
    // and 15 decimals, so "0.100000000000000" is trimmed to "0.1".
    QString f = QString::number(d, 'f', std::max(0, 14 - exponent));
    if (f.contains(u'.')) {
        while (f.endsWith(u'0')) f.chop(1);
        if (f.endsWith(u'.')) f.chop(1);
    }
    return f;
}

QString numberToString(double d, int radix) {
    if (radix == 10 || radix < 2 || radix > 36 || std::isnan(d) || std::isinf(d)) return numberToString(d);
    // Other radices drop the fraction and print the sign separately: 255.9 in radix 16 gives "ff",
    // and -10 in radix 2 gives "-1010".
    const qint64 i = qint64(d);
    return i < 0 ? u'-' + QString::number(-i, radix) : QString::number(i, radix);
}

qint64 arrayIndex(const QString& s) {
    if (s.isEmpty() || s.size() > 10) return -1;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return -1;
    // Only canonical decimals count, so "07" is not an index while "0" and "7" are. Ten digits let
    // values past 32 bits through.
    if (s.size() > 1 && s[0] == u'0') return -1;
    return s.toLongLong();
}

int boundedInt(double d, int low, int high) {
    if (std::isnan(d)) return low;
    // Clamping in double before the cast keeps it in range: boundedInt(1e20, 0, 100) gives 100.
    return int(std::clamp(d, double(low), double(high)));
}

int32_t toInt32(double d) {
    if (std::isnan(d) || std::isinf(d)) return 0;
    // Wraps modulo 2^32 into the signed range: 4294967297 gives 1, -1 becomes 4294967295 and then
    // -1, and 2147483648 gives -2147483648.
    const double m = std::fmod(std::trunc(d), 4294967296.0);
    return int32_t(uint32_t(qint64(m < 0 ? m + 4294967296.0 : m)));
}

}  // namespace swf::avm1
