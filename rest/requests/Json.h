#pragma once
// Reading members of a reply. Replies come from outside: every read looks the member up and
// checks its type first, so a missing member or one of an unexpected type reads as absent
// and the field keeps its default (RapidJSON's own accessors assert on a wrong type).

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

#include "rest/requests/RecordArrayReader.h"

namespace Velmor {
namespace API {
namespace Json {

using Value = rapidjson::Value;

// Parses the body as NUL-terminated text. A body that is not JSON leaves a null document, in
// which every lookup finds nothing: such a reply reads as an object without members.
void parse(rapidjson::Document& doc, const std::string& body);
// The same, parsing the body in place: strings are unescaped inside the body's own bytes and
// the document's strings point into them, so nothing of the reply is copied. The body must
// outlive the document, and afterwards holds no longer the reply's text.
void parseInPlace(rapidjson::Document& doc, std::string& body);

// The same for a reply that carries a page of records in the array `arrayMember` of its
// root object: the elements of that array go to `reader` as they are parsed, and the
// document keeps the rest of the reply, with that array left empty. Answers whether the
// root's first member of that name is an array (what findArray would find), false when the
// body is not JSON (the document is then null, as above). A body nested deeper than
// kMaxStreamedDepth levels is read as one that is not JSON.
bool parseInPlace(rapidjson::Document& doc, std::string& body, const char* arrayMember, RecordArrayReader& reader);
constexpr int kMaxStreamedDepth = 256;

// Throws std::runtime_error unless the reply is a JSON object: for the kinds whose unreadable
// reply must be a failure (JSONException), never a reply without members.
void requireObject(const Value& root);

// The member, or null when `object` is not an object or has no such member.
const Value* find(const Value& object, const char* name);
const Value* findObject(const Value& object, const char* name);
const Value* findArray(const Value& object, const char* name);

// Each reader leaves `out` unchanged and answers false when the member is absent or of
// another type.
bool readInt(const Value& object, const char* name, int32_t& out);
bool readInt64(const Value& object, const char* name, int64_t& out);
bool readDouble(const Value& object, const char* name, double& out);  // any JSON number
bool readString(const Value& object, const char* name, std::string& out);
// True only for the JSON literal true; any other present value gives false.
bool readTrue(const Value& object, const char* name, bool& out);

}  // namespace Json
}  // namespace API
}  // namespace Velmor
