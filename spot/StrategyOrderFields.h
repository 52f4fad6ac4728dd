#pragma once
// Reading the fields of a strategy order from one element of a list reply, and the display
// texts every strategy record shares. Replies come from outside: a member that is missing or
// of another type leaves the field as it was.
//
// Threading: any thread (records are decoded on the reply's pool thread).

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

namespace Velmor {
namespace NData {
namespace StrategyFields {

// A 64-bit integer member stored as its decimal text ("id", "createdDate").
void readIdText(const rapidjson::Value& object, const char* name, std::string& out);
void readInt(const rapidjson::Value& object, const char* name, int& out);
void readDouble(const rapidjson::Value& object, const char* name, double& out);

// The exchange's time ("%Y-%m-%d %H:%M:%S") of a millisecond time stamp's decimal text: its first
// ten digits read as seconds since 1970. False when the text has fewer than ten leading
// digits or the time cannot be shown: the record is unreadable.
bool createdTimeText(const std::string& createdDate, std::wstring& out);
// Whether createdTimeText can show the time stamp, without making the text: ten leading
// digits are at most the year 2286, which the exchange's clock always shows.
bool createdTimeReadable(const std::string& createdDate);

// The value rounded to `decimals` places, trailing zeros and then the point removed.
std::wstring rounded(double value, int decimals);
// The value cut toward zero at `decimals` places, trimmed the same way. Binary noise below
// the last place does not cut a digit away (0.29 at 2 places stays 0.29).
std::wstring cut(double value, int decimals);

std::wstring wideAscii(const std::string& text);
std::wstring sideText(bool buy);  // "买入" / "卖出"

}  // namespace StrategyFields
}  // namespace NData
}  // namespace Velmor
