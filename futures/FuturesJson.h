#pragma once
// Reading the futures records out of replies and pushes. Both come from outside: a member
// that is missing or of another type than expected leaves the field as it was, and nothing
// read can be infinite or not a number.
//
// Replies carry numbers as JSON numbers; pushes carry every value as a JSON text, which is
// read as a decimal number (or taken as it stands for ids). A pushed number that is not a
// text is read the same way.
//
// Threading: pure functions, used on REST pool threads and push threads.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <rapidjson/document.h>

namespace Velmor {
namespace NData {
namespace FuturesJson {

// Replies. The *Of forms read a member already found (null: absent).
bool numberOf(const rapidjson::Value* v, double& out);
bool int32Of(const rapidjson::Value* v, int32_t& out);
bool idTextOf(const rapidjson::Value* v, std::string& out);
bool readNumber(const rapidjson::Value& object, const char* name, double& out);
// An integer, or a number cut toward zero that fits 32 bits.
bool readInt32(const rapidjson::Value& object, const char* name, int32_t& out);
// A 64-bit integer as decimal text.
bool readIdText(const rapidjson::Value& object, const char* name, std::string& out);
bool readText(const rapidjson::Value& object, const char* name, std::string& out);

// Whether a member name (a JSON string) is `name`: lengths first, so that a decoder walking
// the members of a record rejects most names without reading them.
template <size_t N>
inline bool keyIs(const rapidjson::Value& key, const char (&name)[N]) {
    return key.GetStringLength() == N - 1 && std::memcmp(key.GetString(), name, N - 1) == 0;
}

// A JSON number, or the decimal number a JSON text starts with; 0 for anything else.
double readPrice(const rapidjson::Value& value);

// Pushes: the text of the member (a number as its shortest decimal text); false when absent.
bool readPushText(const rapidjson::Value& object, const char* name, std::string& out);
// The decimal number at the start of the text (after blanks; a sign, digits, a fraction
// and an exponent); 0 when there is none or it is out of range.
double parseDecimal(const std::string& text);
// The decimal integer at the start of the text (after blanks, one sign); 0 when there is
// none or it does not fit 32 bits.
int32_t parseInteger(const std::string& text);

}  // namespace FuturesJson
}  // namespace NData
}  // namespace Velmor
