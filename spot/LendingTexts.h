#pragma once
// The text rules of the lending records: amounts with a fixed number of decimals, and the
// dates the exchange sends as milliseconds since 1970.
//
// A date whose text does not begin with ten digits (a record without "createdDate", a short
// or garbled one) has no seconds: its texts are empty, and the record is still shown.
//
// Threading: pure functions; any thread (records are decoded on the REST pool thread).

#include <cstdint>
#include <memory>
#include <string>

#include <rapidjson/document.h>

namespace Velmor {
namespace NData {

// The value rounded to `places` decimals, trailing zeros and point removed.
std::wstring trimmedText(double value, int places);
// The seconds of a date text: its first ten characters, which must all be digits.
bool dateSeconds(const std::string& dateText, int64_t& seconds);
// "%m-%d %H:%M:%S" exchange time of the date text; empty when it has no seconds.
std::wstring shortTimeText(const std::string& dateText);
// "%Y-%m-%d %H:%M:%S" exchange time of the seconds; empty when they cannot be shown.
std::wstring fullTimeText(int64_t seconds);
// "%Y-%m-%d" exchange date of the seconds; empty when they cannot be shown.
std::wstring dateText(int64_t seconds);

// Refills a record list from a JSON array: cleared, then one new record (decoded with its
// parseJson) appended per element, so the list's listeners hear each one.
template <typename Record, typename ListT>
void fillRecordList(ListT& list, const rapidjson::Value& array) {
    list.clear();
    if (!array.IsArray()) return;
    for (const auto& element : array.GetArray()) {
        auto record = std::make_shared<Record>();
        record->parseJson(element);
        list.add(record);
    }
}

// One member's value, as the readers below take it from an object: an absent member or one of
// another type leaves `out` unchanged.
void idValue(const rapidjson::Value& v, std::string& out);  // integer (or text) as decimal text
inline void intValue(const rapidjson::Value& v, int32_t& out) {
    if (v.IsInt()) out = v.GetInt();
}
inline void numberValue(const rapidjson::Value& v, double& out) {
    if (v.IsNumber()) out = v.GetDouble();
}

// An id or date member: a JSON integer (or a text, as some servers send it) kept as its
// decimal text. Absent or of another type: `out` keeps its value.
void readIdText(const rapidjson::Value& object, const char* name, std::string& out);

}  // namespace NData
}  // namespace Velmor
