#pragma once
// One futures trail order (a strategy order the exchange keeps until it triggers) as the
// trail lists show it, and the list that holds them per account and coin.
//
// Threading: decodeRest runs on pool threads and makes new records; stored lists are used
// on the UI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/ArrayList.h"
#include "core/Object.h"

namespace Velmor {
namespace NData {

class FuturesTrailOrder : public OS::Object {
    VELMOR_CLASS_ID(FuturesTrailOrder, OS::Object)
public:
    // Present keys set their members, then updateTexts.
    void decodeRest(const rapidjson::Value& json);
    void updateTexts();
    // Every decoded member equal (texts and cancel state are not compared).
    bool equals(const FuturesTrailOrder& other) const;

    double amount = 0;
    double biggestPrice = 0;
    std::string contractId;
    std::string createdDate;
    std::string id;
    int32_t leverRate = 0;
    std::string modifyDate;
    double protePrice = 0;
    double range = 0;
    double realAmount = 0;
    double realPrice = 0;
    int32_t status = 0;
    int32_t symbol = 0;
    std::string tradeOrdersId;
    int32_t type = 0;
    std::string userId;
    int32_t cancelState = 0;

    std::wstring contractText, leverRateText, createdTimeText, typeText, rangeText, protePriceText, amountText,
        realPriceText, realAmountText, statusText, idText, contractIdText;
};

class FuturesTrailOrderList : public Util::ArrayList<std::shared_ptr<FuturesTrailOrder>> {
    VELMOR_CLASS_ID(FuturesTrailOrderList, OS::Object)
public:
    // The "trackList" array; null or a non-array gives an empty list.
    static std::shared_ptr<FuturesTrailOrderList> decodeRest(const rapidjson::Value* trackList);
    void decodeItem(const rapidjson::Value& array);
    // Nothing changes when both hold equal records in the same order (and are not empty);
    // otherwise `stored` is cleared and refilled. True when it was refilled.
    static bool replaceIfDifferent(const FuturesTrailOrderList& loaded, FuturesTrailOrderList& stored);
    int indexOfId(const std::string& id) const;
};

}  // namespace NData
}  // namespace Velmor
