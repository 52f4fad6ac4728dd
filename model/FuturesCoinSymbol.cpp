/*
 * Turns a pushed JSON array into contract items, keeping the order of the array. parse checks the
 * JSON types and hands each id to assign, which cuts the codes out at fixed offsets. An element
 * that fails either step is skipped without stopping the rest.
 */
#include "model/FuturesCoinSymbol.h"

namespace Velmor {
namespace NData {

bool FuturesCoinSymbolItem::isContractCode(const std::string& code) {
    if (code.size() != 4) return false;
    for (char c : code) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alnum) return false;
    }
    return true;
}

bool FuturesCoinSymbolItem::assign(const std::string& id, const std::string& type) {
    // Eleven characters reach just past the market code (9 + 2), so every substr below is full
    // length: "BTC_ABCD_XY" gives "ABCD" and "XY". The characters at offsets 0 to 3 and 8 are not
    // checked.
    if (id.size() < FuturesCoinSymbol::MIN_CONTRACT_ID_LENGTH) return false;
    if (!isContractCode(id.substr(4, 4))) return false;
    contractId = id;
    contractType = type;
    contractCode = id.substr(4, 4);
    marketCode = id.substr(9, 2);
    return true;
}

FuturesCoinSymbol FuturesCoinSymbol::parse(const rapidjson::Value& array) {
    FuturesCoinSymbol out;
    if (!array.IsArray()) return out;
    for (const auto& e : array.GetArray()) {
        if (!e.IsObject()) continue;
        auto id = e.FindMember("contractId");
        if (id == e.MemberEnd() || !id->value.IsString()) continue;
        auto type = e.FindMember("contractType");
        std::string typeText;
        if (type != e.MemberEnd() && type->value.IsString())
            typeText.assign(type->value.GetString(), type->value.GetStringLength());
        FuturesCoinSymbolItem item;
        if (item.assign(std::string(id->value.GetString(), id->value.GetStringLength()), typeText))
            out.add(item);
    }
    return out;
}

}  // namespace NData
}  // namespace Velmor
