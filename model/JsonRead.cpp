/*
 * Reads numbers and text out of JSON values whose type is not known beforehand. The number readers
 * throw on a missing member or a wrong type, while the text reader answers with empty text, so its
 * callers cannot tell a missing member from an empty string.
 */
#include "model/JsonRead.h"

#include <charconv>
#include <cstdlib>

#include "core/Exception.h"
#include "core/NumberText.h"

namespace Velmor {
namespace NData {

double readJsonNumber(const rapidjson::Value& value) {
    if (value.IsNumber()) return value.GetDouble();
    if (value.IsString()) return Util::leadingDoubleOr0(std::string_view(value.GetString(), value.GetStringLength()));
    throw OS::Exception();
}

double readJsonNumber(const rapidjson::Value& object, const char* member) {
    if (!object.IsObject()) throw OS::Exception();
    auto it = object.FindMember(member);
    if (it == object.MemberEnd()) throw OS::Exception();
    return readJsonNumber(it->value);
}

std::string shortestDecimalText(double value) {
    char buf[64];
    // Fixed notation writes no exponent: 1e-7 becomes "0.0000001". A value whose digits do not fit
    // the 64 characters, such as 1e100, ends as the empty text.
    auto r = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed);
    if (r.ec != std::errc()) return std::string();
    return std::string(buf, r.ptr);
}

std::string readJsonText(const rapidjson::Value& object, const char* member) {
    if (!object.IsObject()) return std::string();
    auto it = object.FindMember(member);
    if (it == object.MemberEnd()) return std::string();
    if (it->value.IsString())
        return std::string(it->value.GetString(), it->value.GetStringLength());
    if (it->value.IsNumber()) return shortestDecimalText(it->value.GetDouble());
    return std::string();
}

}  // namespace NData
}  // namespace Velmor
