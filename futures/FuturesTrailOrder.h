#pragma once
// One futures trail order (a strategy order the exchange keeps until it triggers) as the
// trail lists show it, and the list that holds them per account and coin.
//
// A decoded order holds numbers and ids only; its display texts are made when a window first
// reads one, and kept until updateTexts.
//
// Threading: decodeRest runs on pool threads and makes new records that cross to the UI
// thread as plain data (the decoder never touches the texts); stored lists and the texts are
// used on the UI thread only (checked in debug builds).

#include <cstdint>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/ArrayList.h"
#include "core/Object.h"

namespace Velmor {
namespace NData {

// The display texts of one trail order, made together on the first read.
struct FuturesTrailOrderTexts {
    std::wstring contractText, leverRateText, createdTimeText, typeText, rangeText, protePriceText, amountText,
        realPriceText, realAmountText, statusText, idText, contractIdText;
};

class FuturesTrailOrder : public OS::Object {
    VELMOR_CLASS_ID(FuturesTrailOrder, OS::Object)
public:
    FuturesTrailOrder() = default;
    FuturesTrailOrder(const FuturesTrailOrder&) = delete;
    FuturesTrailOrder& operator=(const FuturesTrailOrder&) = delete;

    // Present keys set their members; the texts follow on their first read.
    void decodeRest(const rapidjson::Value& json);
    // UI thread: the texts are made again from the members on their next read; the cancel
    // state goes back to none.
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

    // UI thread: the display texts (made on the first read, kept until updateTexts).
    const std::wstring& contractText() const { return texts().contractText; }
    const std::wstring& leverRateText() const { return texts().leverRateText; }
    const std::wstring& createdTimeText() const { return texts().createdTimeText; }
    const std::wstring& typeText() const { return texts().typeText; }
    const std::wstring& rangeText() const { return texts().rangeText; }
    const std::wstring& protePriceText() const { return texts().protePriceText; }
    const std::wstring& amountText() const { return texts().amountText; }
    const std::wstring& realPriceText() const { return texts().realPriceText; }
    const std::wstring& realAmountText() const { return texts().realAmountText; }
    const std::wstring& statusText() const { return texts().statusText; }
    const std::wstring& idText() const { return texts().idText; }
    const std::wstring& contractIdText() const { return texts().contractIdText; }
    // Whether the texts are made (for tests: decoding must leave them to the first read).
    bool hasTexts() const { return texts_ != nullptr; }

private:
    const FuturesTrailOrderTexts& texts() const;

    mutable std::unique_ptr<FuturesTrailOrderTexts> texts_;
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
