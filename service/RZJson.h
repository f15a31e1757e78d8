#pragma once
// Typed reads of service answers. A value of another type than the one asked for reads as
// absent, and a missing level of an object path reads as null: no answer stops the process.
#include <QString>
#include <json/json.h>
#include <string>

namespace rzjson {

// Real answers nest a few levels; deeper ones are refused before they can exhaust the stack.
constexpr int kMaxJsonDepth = 64;

// Parses the whole body as one JSON document (comments allowed, a bare value accepted, nothing
// but blanks after it). False, with root null, for anything else: no answer ever throws.
bool Parse(const std::string& body, Json::Value& root);

// obj[key] when obj is an object holding key; null otherwise.
const Json::Value& Member(const Json::Value& obj, const char* key);

bool IsInteger(const Json::Value& v);
// A JSON integer, over the full 64-bit range (values above it saturate); 0 otherwise.
qint64 Int(const Json::Value& v);
// Integer as int for result codes: 0 when absent or not an integer.
int Code(const Json::Value& v);
// A JSON string's raw bytes; empty otherwise.
std::string Bytes(const Json::Value& v);
// A JSON string decoded as UTF-8; empty otherwise.
QString Text(const Json::Value& v);
// A JSON string in the process's 8-bit encoding; empty otherwise.
QString Local8(const Json::Value& v);
// A string's text or an integer's decimal text into out; false (out untouched) otherwise.
bool TextOrInt(const Json::Value& v, QString& out);
// An id given either as text or as an integer; empty otherwise.
QString IdText(const Json::Value& v);
// Text read as an unsigned decimal number: 0 when it is not one.
quint64 UnsignedFromText(const QString& text);
// A byte count given as decimal text: 0 when it is no number; counts of 2^63 or more (however
// many digits) read as the largest qint64, never as a negative number.
qint64 ByteCountFromText(const QString& text);

// Number of entries of an array; 0 when v is not an array.
Json::ArrayIndex Count(const Json::Value& v);

}  // namespace rzjson
