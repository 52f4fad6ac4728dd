#pragma once
// One plain (limit or market) spot order as the order lists show it: decoded from one element
// of an orders reply, with its display texts. Numbers are kept as their display texts.
//
// Threading: decoded on the pool thread of the reply; afterwards owned by the UI thread (the
// spot trading model changes cancelState and recomputes texts there).

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/ArrayList.h"
#include "core/Object.h"

namespace Velmor {
namespace NData {

class SpotOrder : public OS::Object {
    VELMOR_CLASS_ID(SpotOrder, OS::Object)
public:
    SpotOrder() = default;

    // A new order from one element, or null when any of "amount", "avg_rate", "createDate",
    // "deal_amount", "orders_id", "rate", "status", "type" is missing (or not of its type).
    // Throws when the site is unknown or "createDate" cannot be shown as a time.
    static std::shared_ptr<SpotOrder> fromJson(const rapidjson::Value& object,
                                               const std::string& siteCode);
    // The same with the site's currency sign already looked up (a reply decodes many orders
    // of one site).
    static std::shared_ptr<SpotOrder> fromJson(const rapidjson::Value& object,
                                               const std::wstring& currencySign);

    // Takes the site's currency sign, resets cancelState and recomputes unfilledAmount and
    // the display texts. Throws Exception for an unknown site.
    void updateDisplayTexts(const std::string& siteCode);
    // The same with the sign given.
    void updateDisplayTexts(const std::wstring& currencySign);

    // The currency sign of a site; throws Exception for an unknown site.
    static std::wstring currencySignOf(const std::string& siteCode);

    const std::wstring& getType() const { return type; }

    // Takes every field of `other` but the order id: a pushed change of this order (its
    // cancel state included, so a push ends a cancelling or failed state).
    void updateFrom(const SpotOrder& other);
    // Same order in the same state: id, side, amounts, prices and status (a reload that
    // differs in any of them is a change the list must show).
    bool sameState(const SpotOrder& other) const;

    std::wstring orderId;
    std::wstring type;  // "buy", "sell", "buy_market", "sell_market", "1" (buy), "2" (sell)
    std::wstring amount;
    std::wstring avgRate;
    std::wstring dealAmount;
    std::wstring unfilledAmount;
    std::wstring rate;
    std::wstring status;
    std::wstring createDate;  // the exchange's time "%Y-%m-%d %H:%M:%S"
    bool isMarketBuy = false;
    int cancelState = 0;      // 0 none, 1 cancelling, 2 failed, 3 cancelled (spot model)
    std::wstring currencySign;
    std::wstring typeLabel;
    std::wstring priceText;
    std::wstring statusLabel;
    std::wstring avgPriceText;
    bool cancellable = true;  // false when status is "-1" or "2"

    // The numbers behind the texts, kept for recomputing them.
    double amountValue = 0, dealAmountValue = 0, rateValue = 0;
};

class SpotOrderList : public Util::ArrayList<std::shared_ptr<SpotOrder>> {
    VELMOR_CLASS_ID(SpotOrderList, Util::ArrayList<std::shared_ptr<SpotOrder>>)
public:
    // The last load got no answer (time-out, refused connection): the content may be out
    // of date. Only a server's answer makes it fresh again.
    bool isStale() const { return stale_; }
    void setStale(bool stale) { stale_ = stale; }

    // The index of the first order with that id, or -1. Walks the elements in place: a push
    // searches the whole open list, and copying each shared pointer out would cost more
    // than the comparisons.
    int indexOfOrderId(const std::wstring& id) const {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->orderId == id) return static_cast<int>(i);
        return -1;
    }

private:
    bool stale_ = false;
};

}  // namespace NData
}  // namespace Velmor
