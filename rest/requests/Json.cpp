#include "rest/requests/Json.h"

#include <stdexcept>

namespace Velmor {
namespace API {
namespace Json {

void parse(rapidjson::Document& doc, const std::string& body) {
    // Parse as NUL-terminated text: a reply is text, so anything after a NUL byte is not part
    // of it. Iterative parsing: a deeply nested reply must not exhaust the pool thread's stack.
    // The parse result is deliberately not examined (see the header).
    doc.Parse<rapidjson::kParseIterativeFlag>(body.c_str());
    if (doc.HasParseError()) doc.SetNull();
}

void parseInPlace(rapidjson::Document& doc, std::string& body) {
    // As parse: up to the first NUL byte, iteratively, a failure leaves a null document.
    doc.ParseInsitu<rapidjson::kParseIterativeFlag>(&body[0]);
    if (doc.HasParseError()) doc.SetNull();
}

void requireObject(const Value& root) {
    if (!root.IsObject()) throw std::runtime_error("the reply is not a JSON object");
}

const Value* find(const Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

const Value* findObject(const Value& object, const char* name) {
    const Value* v = find(object, name);
    return v && v->IsObject() ? v : nullptr;
}

const Value* findArray(const Value& object, const char* name) {
    const Value* v = find(object, name);
    return v && v->IsArray() ? v : nullptr;
}

bool readInt(const Value& object, const char* name, int32_t& out) {
    const Value* v = find(object, name);
    if (!v || !v->IsInt()) return false;
    out = v->GetInt();
    return true;
}

bool readInt64(const Value& object, const char* name, int64_t& out) {
    const Value* v = find(object, name);
    if (!v || !v->IsInt64()) return false;
    out = v->GetInt64();
    return true;
}

bool readDouble(const Value& object, const char* name, double& out) {
    const Value* v = find(object, name);
    if (!v || !v->IsNumber()) return false;
    out = v->GetDouble();
    return true;
}

bool readString(const Value& object, const char* name, std::string& out) {
    const Value* v = find(object, name);
    if (!v || !v->IsString()) return false;
    out.assign(v->GetString(), v->GetStringLength());
    return true;
}

bool readTrue(const Value& object, const char* name, bool& out) {
    const Value* v = find(object, name);
    if (!v) return false;
    out = v->IsTrue();
    return true;
}

}  // namespace Json
}  // namespace API
}  // namespace Velmor
