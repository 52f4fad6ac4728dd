#include "spot/LendingTexts.h"

#include "core/StringUtil.h"
#include "rest/LocalTimeText.h"
#include "rest/requests/Json.h"

namespace Velmor {
namespace NData {

std::wstring trimmedText(double value, int places) { return Util::doubleToWString(value, places, true); }

bool dateSeconds(const std::string& text, int64_t& seconds) {
    if (text.size() < 10) return false;
    int64_t v = 0;
    for (size_t i = 0; i < 10; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    seconds = v;
    return true;
}

std::wstring shortTimeText(const std::string& text) {
    int64_t seconds = 0;
    if (!dateSeconds(text, seconds)) return std::wstring();
    const std::wstring full = API::localTimeText(seconds);
    return full.size() > 5 ? full.substr(5) : std::wstring();
}

std::wstring fullTimeText(int64_t seconds) { return API::localTimeText(seconds); }

std::wstring dateText(int64_t seconds) {
    const std::wstring full = API::localTimeText(seconds);
    return full.size() >= 10 ? full.substr(0, 10) : std::wstring();
}

void readIdText(const rapidjson::Value& object, const char* name, std::string& out) {
    const rapidjson::Value* v = API::Json::find(object, name);
    if (v == nullptr) return;
    if (v->IsInt64()) out = Util::int64ToString(v->GetInt64());
    else if (v->IsUint64()) out = std::to_string(v->GetUint64());
    else if (v->IsString()) out.assign(v->GetString(), v->GetStringLength());
}

}  // namespace NData
}  // namespace Velmor
