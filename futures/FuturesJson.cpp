/*
 * Reads typed values out of JSON that may hold anything. The named readers look a member up and
 * pass the pointer, null when absent, to the matching reader. Those that return bool write their
 * output only on success, so a caller can pass a field directly and keep its earlier value on
 * failure. The ones that return a number answer 0 instead.
 */
#include "futures/FuturesJson.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/NumberText.h"
#include "core/StringUtil.h"

namespace Velmor {
namespace NData {
namespace FuturesJson {

namespace {

// The pointer refers into the document, so it is good only while that document lives unchanged.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

}  // namespace

bool numberOf(const rapidjson::Value* v, double& out) {
    if (!v || !v->IsNumber()) return false;
    const double d = v->GetDouble();
    if (!std::isfinite(d)) return false;
    out = d;
    return true;
}

bool int32Of(const rapidjson::Value* v, int32_t& out) {
    if (!v || !v->IsNumber()) return false;
    if (v->IsInt()) {
        out = v->GetInt();
        return true;
    }
    // Cut before the range test, so 2147483647.5 still fits and -7.9 gives -7, while 3e9 is
    // refused. The cast below is defined only for values that pass.
    const double t = std::trunc(v->GetDouble());
    if (!std::isfinite(t) || t < std::numeric_limits<int32_t>::min() || t > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(t);
    return true;
}

bool idTextOf(const rapidjson::Value* v, std::string& out) {
    if (!v) return false;
    if (v->IsInt64()) {
        out = Util::int64ToString(v->GetInt64());
        return true;
    }
    // Reached for integers above the signed 64-bit range. Numbers with a fraction are refused, as
    // an id must keep its exact digits.
    if (v->IsUint64()) {
        out = std::to_string(v->GetUint64());
        return true;
    }
    return false;
}

bool readNumber(const rapidjson::Value& object, const char* name, double& out) {
    return numberOf(member(object, name), out);
}

bool readInt32(const rapidjson::Value& object, const char* name, int32_t& out) {
    return int32Of(member(object, name), out);
}

bool readIdText(const rapidjson::Value& object, const char* name, std::string& out) {
    return idTextOf(member(object, name), out);
}

bool readText(const rapidjson::Value& object, const char* name, std::string& out) {
    const rapidjson::Value* v = member(object, name);
    if (!v || !v->IsString()) return false;
    out.assign(v->GetString(), v->GetStringLength());
    return true;
}

double readPrice(const rapidjson::Value& v) {
    if (v.IsNumber()) {
        const double d = v.GetDouble();
        return std::isfinite(d) ? d : 0;
    }
    if (v.IsString()) return parseDecimal(std::string(v.GetString(), v.GetStringLength()));
    return 0;
}

bool readPushText(const rapidjson::Value& object, const char* name, std::string& out) {
    const rapidjson::Value* v = member(object, name);
    if (!v) return false;
    if (v->IsString()) {
        out.assign(v->GetString(), v->GetStringLength());
        return true;
    }
    // Integers are tried before the double branch, because a double cannot hold every integer
    // above 2^53 and would alter a long id.
    if (v->IsInt64()) {
        out = Util::int64ToString(v->GetInt64());
        return true;
    }
    if (v->IsUint64()) {
        out = std::to_string(v->GetUint64());
        return true;
    }
    if (v->IsNumber()) {
        // The shortest form of a double takes at most 24 characters, so the conversion cannot run
        // out of room.
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v->GetDouble());
        out.assign(buf, r.ptr);
        return true;
    }
    return false;
}

double parseDecimal(const std::string& text) { return Util::leadingDoubleOr0(text); }

int32_t parseInteger(const std::string& text) {
    int32_t out = 0;
    return Util::leadingInt32(text, out) == Util::NumberRead::Ok ? out : 0;
}

}  // namespace FuturesJson
}  // namespace NData
}  // namespace Velmor
