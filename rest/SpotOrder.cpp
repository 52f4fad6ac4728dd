/*
 * Turns one JSON order into a SpotOrder that holds both raw numbers and texts ready for display.
 * fromJson reads the fields and formats the numbers, then calls updateDisplayTexts, which derives
 * the labels, price texts and flags from them. The second step reads fields set by the first, so
 * it must run last.
 */
#include "rest/SpotOrder.h"

#include <cmath>

#include "core/StringUtil.h"
#include "model/ExchangeList.h"
#include "rest/Json.h"
#include "rest/WideNumbers.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotOrder);
VELMOR_DEFINE_CLASS_ID(SpotOrderList);

namespace {

std::wstring number4(double v) { return Util::doubleToWString(v, 4, true); }

// Tolerance for comparing doubles: 999999.999995 counts as 1000000, while 999999.99 does not.
bool near(double a, double b) { return std::fabs(a - b) < 0.00001; }

}  // namespace

std::shared_ptr<SpotOrder> SpotOrder::fromJson(const rapidjson::Value& object,
                                               const std::string& siteCode) {
    using namespace API::Json;
    double amount, avgRate, dealAmount, rate;
    int64_t createDate, ordersId;
    int32_t status;
    std::string type;
    // All eight members are required. The chain stops at the first failed read and returns null,
    // so the locals, which start uninitialised, are used only once all of them are set.
    if (!readDouble(object, "amount", amount) || !readDouble(object, "avg_rate", avgRate) ||
        !readInt64(object, "createDate", createDate) ||
        !readDouble(object, "deal_amount", dealAmount) ||
        !readInt64(object, "orders_id", ordersId) || !readDouble(object, "rate", rate) ||
        !readInt(object, "status", status) || !readString(object, "type", type)) {
        return nullptr;
    }
    auto order = std::make_shared<SpotOrder>();
    order->orderId = Util::int64ToWString(ordersId);
    order->type = Util::ansiToWide(type);
    order->amountValue = amount;
    order->dealAmountValue = dealAmount;
    order->rateValue = rate;
    order->amount = number4(amount);
    order->avgRate = number4(avgRate);
    order->dealAmount = number4(dealAmount);
    order->rate = number4(rate);
    order->status = Util::intToWString(status);
    // Milliseconds shown as seconds: the first ten digits of the decimal text.
    std::wstring date = Util::int64ToWString(createDate).substr(0, 10);
    // For example, 1400000000123 is cut to "1400000000" before it is formatted as local time.
    order->createDate = Util::ansiToWide(Util::formatLocalTime(API::wstringToInt(date)));
    order->updateDisplayTexts(siteCode);
    return order;
}

void SpotOrder::updateDisplayTexts(const std::string& siteCode) {
    ExchangeList* sites = ExchangeList::getInstance();
    if (!sites) throw OS::Exception();
    currencySign = sites->get(siteCode)->getCurrencySign();
    cancelState = 0;
    // Uses the raw values, not the rounded texts: an amount of 1.5 with 0.5 dealt leaves 1.0 to
    // format.
    unfilledAmount = number4(amountValue - dealAmountValue);

    // Reset first, so a repeated call on the same order cannot keep an old true.
    isMarketBuy = false;
    if (type == L"buy") {
        typeLabel = L"限价买";
    } else if (type == L"sell") {
        typeLabel = L"限价卖";
    } else if (type == L"buy_market") {
        typeLabel = L"市价买";
        isMarketBuy = true;
    } else if (type == L"sell_market") {
        typeLabel = L"市价卖";
    } else if (type == L"1") {
        // Under type "1" a rate of 1000000 marks a market buy; another rate makes it a limit buy.
        if (near(rateValue, 1000000)) {
            typeLabel = L"市价买";
            isMarketBuy = true;
        } else {
            typeLabel = L"限价买";
        }
    } else if (type == L"2") {
        typeLabel = rate == L"0" ? L"市价卖" : L"限价卖";
    } else {
        typeLabel = L"其它";
    }

    // Covers both the named market types and the numeric ones, where the rate tells them apart.
    // Such orders show a fixed word instead of the rate.
    const bool market = (near(rateValue, 1000000) && type == L"1") ||
                        (near(rateValue, 0) && type == L"2") || type == L"buy_market" ||
                        type == L"sell_market";
    priceText = market ? std::wstring(L"市价") : currencySign + rate;
    avgPriceText = currencySign + avgRate;

    // 99 matches no case below, so a status text that cannot be converted ends with an empty
    // label.
    int code = 99;
    try {
        code = API::wstringToInt(status);
    } catch (...) {
        code = 99;
    }
    switch (code) {
        case -1: statusLabel = L"已撤销"; break;
        case 0: statusLabel = L"未成交"; break;
        case 1: statusLabel = L"部分成交"; break;
        case 2: statusLabel = L"完全成交"; break;
        case 3: statusLabel = L"未成交"; break;
        case 4: statusLabel = L"其它"; break;
        default: statusLabel.clear(); break;
    }
    // Tests the text, not the code, so statuses without a label also count as cancellable.
    cancellable = !(status == L"-1" || status == L"2");
}

}  // namespace NData
}  // namespace Velmor
