#pragma once
// Reading members of pushed JSON payloads. Every accessor checks the type before it reads,
// so unexpected input gives an Exception (and the payload is dropped), never undefined
// behaviour.
//
// Threading: pure functions, used on push threads.

#include <string>

#include <rapidjson/document.h>

namespace Velmor {
namespace NData {

// A JSON number (integer or double) gives its value; a JSON string its decimal value as
// atof reads it; anything else throws OS::Exception.
double readJsonNumber(const rapidjson::Value& value);
// The member's number as readJsonNumber reads it; a missing member throws OS::Exception.
double readJsonNumber(const rapidjson::Value& object, const char* member);
// The member as text when it is a string; the shortest decimal text of a number; the empty
// text when it is missing or of another type.
std::string readJsonText(const rapidjson::Value& object, const char* member);
// The shortest decimal text that reads back as the value ("2500.1", "7").
std::string shortestDecimalText(double value);

}  // namespace NData
}  // namespace Velmor
