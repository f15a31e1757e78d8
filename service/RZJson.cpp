/*
 * Implements the typed readers declared in the header: each checks the value's JSON type itself
 * before reading, so a wrong type yields an empty or zero result rather than a jsoncpp exception.
 * Parse is the only function that builds values; the others read values or decimal text.
 */
#include "RZJson.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace rzjson {

bool Parse(const std::string& body, Json::Value& root)
{
    // Reset first so a reused root never keeps an earlier answer's content.
    root = Json::Value();
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    builder["failIfExtra"] = true;  // a document followed by anything but blanks is no answer
    builder["stackLimit"] = kMaxJsonDepth;
    try {
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        if (reader->parse(body.data(), body.data() + body.size(), &root, &errors))
            return true;
    } catch (const std::exception&) {
        // jsoncpp throws past its nesting limit; a hostile answer must not end the process.
    }
    root = Json::Value();
    return false;
}

const Json::Value& Member(const Json::Value& obj, const char* key)
{
    // A static null returned by reference lets callers chain Member calls through absent levels.
    static const Json::Value null;
    if (!obj.isObject())
        return null;
    const Json::Value* found = obj.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : null;
}

bool IsInteger(const Json::Value& v)
{
    // jsoncpp's isInt() also accepts whole reals; the answer's type is what counts here.
    return v.type() == Json::intValue || v.type() == Json::uintValue;
}

qint64 Int(const Json::Value& v)
{
    if (v.type() == Json::intValue)
        return v.asInt64();
    if (v.type() == Json::uintValue) {
        const Json::UInt64 u = v.asUInt64();
        // e.g. 2^64-1 saturates to 9223372036854775807 instead of wrapping negative.
        return u > Json::UInt64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                     : qint64(u);
    }
    return 0;
}

int Code(const Json::Value& v)
{
    const qint64 value = Int(v);
    // e.g. 3000000000 clamps to 2147483647.
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

std::string Bytes(const Json::Value& v)
{
    if (!v.isString())
        return std::string();
    const char* begin = nullptr;
    const char* end = nullptr;
    v.getString(&begin, &end);
    // Raw bytes with their explicit length, so embedded NUL bytes survive.
    return begin ? std::string(begin, end) : std::string();
}

QString Text(const Json::Value& v)
{
    const std::string bytes = Bytes(v);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QString Local8(const Json::Value& v)
{
    const std::string bytes = Bytes(v);
    return QString::fromLocal8Bit(bytes.data(), qsizetype(bytes.size()));
}

bool TextOrInt(const Json::Value& v, QString& out)
{
    if (v.isString()) {
        out = Text(v);
        return true;
    }
    if (v.type() == Json::intValue) {
        out = QString::number(v.asInt64());
        return true;
    }
    if (v.type() == Json::uintValue) {
        out = QString::number(v.asUInt64());
        return true;
    }
    return false;
}

QString IdText(const Json::Value& v)
{
    QString out;
    TextOrInt(v, out);
    return out;
}

quint64 UnsignedFromText(const QString& text)
{
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 10);
    // Base 10 only: "0x10" reads as 0.
    return ok ? value : 0;
}

qint64 ByteCountFromText(const QString& text)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 10);
    if (ok)
        return value > quint64(kMax) ? kMax : qint64(value);
    // e.g. "18446744073709551616" (2^64) fails toULongLong but is all digits, so it reads as the
    // largest qint64, while "12a" and "" read as 0.
    const bool allDigits = !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    return allDigits ? kMax : 0;  // digits beyond 64 bits
}

Json::ArrayIndex Count(const Json::Value& v)
{
    return v.isArray() ? v.size() : 0;
}

}  // namespace rzjson
