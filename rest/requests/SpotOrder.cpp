/*
 * Turns one order object of a reply into a record that holds raw numbers for comparing and
 * calculating, plus the texts a window shows. Decoding reads the required members first, fills the
 * record, then derives labels, price texts and the cancellable flag from it. That last step reads
 * the fields already stored, so it has to run again whenever type, status, rate or amounts are
 * changed by hand.
 */
#include "rest/requests/SpotOrder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "core/NumberText.h"
#include "core/StringUtil.h"
#include "model/ExchangeList.h"
#include "rest/requests/Json.h"
#include "rest/LocalTimeText.h"
#include "rest/WideNumbers.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotOrder);
VELMOR_DEFINE_CLASS_ID(SpotOrderList);

namespace {

// A number with 4 decimals, trailing zeros and point removed, as doubleToWString(v, 4, true)
// writes it, without its scratch allocations: decoding a page of orders formats five of these
// per order.
std::wstring number4(double v) {
    char buf[340];  // 309 integer digits at most, a sign, a point and 4 decimals
    // The longest result, 315 characters, fits the buffer, so the error code needs no check.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
    size_t n = static_cast<size_t>(r.ptr - buf);
    // Only digits after a point may be stripped: 100 becomes "100.0000", then "100." and "100".
    // Infinity and NaN have no point and stay as written.
    if (std::memchr(buf, '.', n)) {
        while (n > 0 && buf[n - 1] == '0') --n;
        if (n > 0 && buf[n - 1] == '.') --n;
    }
    return std::wstring(buf, buf + n);
}

// Reply text as wide text: ASCII (every type code) is widened directly, anything else takes
// the full conversion.
std::wstring toWide(const std::string& text) {
    // Unsigned, because a signed char would make bytes from 0x80 up negative and the test would
    // miss them.
    for (unsigned char c : text)
        if (c >= 0x80) return Util::ansiToWide(text);
    return std::wstring(text.begin(), text.end());
}

// The exchange's time of a createDate: its decimal text cut to 10 characters (milliseconds to
// seconds for 13-digit values) read as seconds. Throws std::out_of_range when those ten
// characters do not fit 32 bits, as the wide-text reader does.
std::wstring createDateText(int64_t createDate) {
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, createDate);
    // Cutting text instead of dividing leaves ten-digit seconds unchanged: 1400000000000 and
    // 1400000000 both give "1400000000".
    const size_t n = std::min<size_t>(static_cast<size_t>(r.ptr - digits), 10);
    return API::localTimeText(API::readInt32(std::string(digits, n)));
}

bool near(double a, double b) { return std::fabs(a - b) < 0.00001; }

}  // namespace

std::wstring SpotOrder::currencySignOf(const std::string& siteCode) {
    ExchangeList* sites = ExchangeList::getInstance();
    if (!sites) throw OS::Exception();
    return sites->get(siteCode)->getCurrencySign();
}

std::shared_ptr<SpotOrder> SpotOrder::fromJson(const rapidjson::Value& object,
                                               const std::string& siteCode) {
    return fromJson(object, currencySignOf(siteCode));
}

// Takes the sign ready-made, so a caller decoding many orders of one site can look it up once.
std::shared_ptr<SpotOrder> SpotOrder::fromJson(const rapidjson::Value& object,
                                               const std::wstring& currencySign) {
    using namespace API::Json;
    double amount, avgRate, dealAmount, rate;
    int64_t createDate, ordersId;
    int32_t status;
    std::string type;
    // One failed read drops the whole order as null, before any of the variables left unset could
    // be used.
    if (!readDouble(object, "amount", amount) || !readDouble(object, "avg_rate", avgRate) ||
        !readInt64(object, "createDate", createDate) ||
        !readDouble(object, "deal_amount", dealAmount) ||
        !readInt64(object, "orders_id", ordersId) || !readDouble(object, "rate", rate) ||
        !readInt(object, "status", status) || !readString(object, "type", type)) {
        return nullptr;
    }
    auto order = std::make_shared<SpotOrder>();
    order->orderId = Util::int64ToWString(ordersId);
    order->type = toWide(type);
    order->amountValue = amount;
    order->dealAmountValue = dealAmount;
    order->rateValue = rate;
    order->amount = number4(amount);
    order->avgRate = number4(avgRate);
    order->dealAmount = number4(dealAmount);
    order->rate = number4(rate);
    order->status = Util::intToWString(status);
    // A time out of range throws from here instead of giving null, so callers face two kinds of
    // failure.
    order->createDate = createDateText(createDate);
    order->updateDisplayTexts(currencySign);
    return order;
}

void SpotOrder::updateDisplayTexts(const std::string& siteCode) {
    updateDisplayTexts(currencySignOf(siteCode));
}

void SpotOrder::updateDisplayTexts(const std::wstring& sign) {
    currencySign = sign;
    // Runs on each refresh of the texts, so a cancelState set earlier does not survive one.
    cancelState = 0;
    // Subtracts the raw values, not their rounded texts: 1.5 less 0.25 gives "1.25".
    unfilledAmount = number4(amountValue - dealAmountValue);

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
        // Type "1" covers both buys; a rate of 1000000 marks the market one.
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

    const bool market = (near(rateValue, 1000000) && type == L"1") ||
                        (near(rateValue, 0) && type == L"2") || type == L"buy_market" ||
                        type == L"sell_market";
    priceText = market ? std::wstring(L"市价") : currencySign + rate;
    avgPriceText = currencySign + avgRate;

    int code = 99;
    // An unreadable status falls back to 99, which matches no case and leaves the label empty.
    if (Util::leadingInt32(status, code) != Util::NumberRead::Ok) code = 99;
    switch (code) {
        case -1: statusLabel = L"已撤销"; break;
        case 0: statusLabel = L"未成交"; break;
        case 1: statusLabel = L"部分成交"; break;
        case 2: statusLabel = L"完全成交"; break;
        case 3: statusLabel = L"未成交"; break;
        case 4: statusLabel = L"其它"; break;
        default: statusLabel.clear(); break;
    }
    // Tests for the two closed states only, so a status without a label still counts as
    // cancellable.
    cancellable = !(status == L"-1" || status == L"2");
}

void SpotOrder::updateFrom(const SpotOrder& o) {
    // Copied by value, since the assignment below overwrites orderId along with everything else,
    // display texts and cancelState included.
    const std::wstring id = orderId;
    *this = o;
    orderId = id;
}

bool SpotOrder::sameState(const SpotOrder& o) const {
    // Raw values are compared exactly, so a change too small for the four shown decimals still
    // counts. The average rate is kept only as text and compared that way; createDate, cancelState
    // and the derived texts are left out.
    return orderId == o.orderId && type == o.type && status == o.status && amountValue == o.amountValue &&
           dealAmountValue == o.dealAmountValue && rateValue == o.rateValue && avgRate == o.avgRate;
}

}  // namespace NData
}  // namespace Velmor
