/*
 * Turns a pushed order into a SpotOrder and puts it into an account's open orders or takes it out.
 * decode fills the fields from the payload alone; deliver finds the account and adds the display
 * texts, which also set the open flag; deliverOrder then chooses by that flag. An order from
 * parseFields must therefore pass through updateDisplayTexts before it reaches deliverOrder.
 */
#include "push/SpotOrderHandler.h"

#include <charconv>

#include "core/StringUtil.h"
#include "push/PushTargets.h"
#include "push/PushedAccount.h"
#include "rest/requests/Json.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(SpotOrderHandler);

namespace {

// A decimal text as a number, whatever the process locale; 0 when it is none.
double decimalValue(const std::string& text) {
    double v = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && *begin == ' ') ++begin;
    // std::from_chars accepts a minus sign but neither a plus sign nor leading spaces, so both are
    // skipped first: " +0.25" gives 0.25.
    if (begin < end && *begin == '+') ++begin;
    // Parsing stops at the first character that does not fit and still succeeds, so "1.5 x" gives
    // 1.5; text with no number in front, or one out of range for a double, gives 0.
    if (std::from_chars(begin, end, v).ec != std::errc()) return 0;
    return v;
}

}  // namespace

std::shared_ptr<NData::SpotOrder> SpotOrderHandler::parseOrder(const std::string& siteCode,
                                                               const rapidjson::Value& payload) {
    auto order = parseFields(payload);
    if (order) order->updateDisplayTexts(siteCode);
    return order;
}

std::shared_ptr<NData::SpotOrder> SpotOrderHandler::parseFields(const rapidjson::Value& payload) {
    using namespace API::Json;
    int64_t id = 0;
    int32_t status = 0, tradeType = 0;
    std::string tradeAmount, averagePrice, dealAmount, tradeCnyPrice, createdDate;
    // The chain stops at the first member that cannot be read, and the order is made only after
    // all eight succeed, so no half-filled order gets out.
    if (!readString(payload, "tradeAmount", tradeAmount) || !readString(payload, "averagePrice", averagePrice) ||
        !readString(payload, "createdDate", createdDate) || !readString(payload, "dealAmount", dealAmount) ||
        !readInt64(payload, "id", id) || !readString(payload, "tradeCnyPrice", tradeCnyPrice) ||
        !readInt(payload, "tradeType", tradeType) || !readInt(payload, "status", status))
        return nullptr;

    auto order = std::make_shared<NData::SpotOrder>();
    order->orderId = Util::int64ToWString(id);
    order->type = Util::intToWString(tradeType);
    order->amount = Util::ansiToWide(tradeAmount);
    order->avgRate = Util::ansiToWide(averagePrice);
    order->dealAmount = Util::ansiToWide(dealAmount);
    order->rate = Util::ansiToWide(tradeCnyPrice);
    order->status = Util::intToWString(status);
    order->createDate = Util::ansiToWide(createdDate);
    // Numbers kept beside the texts for the amounts and the rate; the average price is kept as
    // text only.
    order->amountValue = decimalValue(tradeAmount);
    order->dealAmountValue = decimalValue(dealAmount);
    order->rateValue = decimalValue(tradeCnyPrice);
    return order;
}

std::string SpotOrderHandler::getCoin() const { return getChannel() == "vq_info_ltc_order" ? "LTC" : "BTC"; }

SpotOrderHandler::Result SpotOrderHandler::decode(const rapidjson::Value& payload) {
    // A null from a payload that does not parse goes on as the result, and deliver ignores it.
    return parseFields(payload);
}

void SpotOrderHandler::deliver(const Result& order) {
    if (!order) return;
    std::shared_ptr<NData::Account> account = findPushedAccount(*this);
    if (!account) return;
    // The texts need the site's currency sign: the site list is read here, not on the
    // network thread.
    order->updateDisplayTexts(getKey().getPrefix(0));
    deliverOrder(account, getCoin(), order);
}

void SpotOrderHandler::deliverOrder(const std::shared_ptr<NData::Account>& account, const std::string& coin,
                                    const std::shared_ptr<NData::SpotOrder>& order) {
    // Callers other than deliver can reach this directly, so the order is tested again; the
    // account is passed on untested.
    if (!order) return;
    PushTargets& targets = PushTargets::get();
    // The open flag: false for a cancelled (-1) or filled (2) order.
    if (order->cancellable) {
        if (targets.putSpotOrder) targets.putSpotOrder(account, coin, order);
    } else if (targets.removeSpotOrder) {
        targets.removeSpotOrder(account, coin, order);
    }
}

}  // namespace SIO
}  // namespace Velmor
