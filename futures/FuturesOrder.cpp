/*
 * Decodes futures orders from replies and pushes and makes the texts their rows show. Decoding
 * fills only raw fields, so it can run off the UI thread; the texts are built on the first call of
 * texts() and kept until updateTexts drops them. A pushed order starts with an unknown coin and
 * needs resolveCoin before its texts are read. The two format methods then overwrite the price and
 * amount texts for the chosen currency and unit, starting from the raw numbers rather than from
 * earlier text.
 */
#include "futures/FuturesOrder.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "core/StringUtil.h"
#include "futures/FuturesJson.h"
#include "futures/FuturesNumbers.h"
#include "model/Coin.h"
#include "model/CoinList.h"
#include "platform/win32/ThreadCheck.h"
#include "rest/LocalTimeText.h"
#include "store/PropertyManager.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FuturesOrder);

namespace {

const wchar_t* const kUnknownText = L"未知";

// Closing a short buys back and closing a long sells, so each word covers one opening and one
// closing type. Null for other types lets the caller put its own text.
const wchar_t* sideWord(int32_t type) {
    switch (type) {
        case FUTURES_OPEN_LONG:
        case FUTURES_CLOSE_SHORT: return L"买入";
        case FUTURES_OPEN_SHORT:
        case FUTURES_CLOSE_LONG: return L"卖出";
        default: return nullptr;
    }
}

const wchar_t* statusTextOf(int32_t status) {
    static const wchar_t* const table[] = {L"已撤销", L"等待成交", L"部分成交", L"完全成交", L"其它"};
    // Widened before adding 1, so the largest 32-bit status cannot overflow. Status -1 maps to
    // entry 0 and status 3 to entry 4; anything outside gives an empty text.
    const int64_t index = static_cast<int64_t>(status) + 1;
    return index >= 0 && index < 5 ? table[index] : L"";
}

// The coin's decimals in a price text: BTC's for BTC and for an unknown coin.
bool btcLike(int32_t symbol) { return symbol == 0 || symbol == kUnknownFuturesSymbol; }

}  // namespace

std::string coinOfContract(const std::string& contractId) {
    if (contractId.empty()) return std::string();
    // Reads the coin list, which belongs to the UI thread, so decoders on other threads must not
    // call this.
    const std::shared_ptr<Coin> coin = CoinList::getInstance()->findByContractId(contractId);
    if (!coin) return std::string();
    return coin->isBtc() ? "BTC" : "LTC";
}

std::wstring futuresContractText(const std::string& contractId, int32_t symbol) {
    // Takes the fifth to eighth characters, so 123456789 gives 5678. The length test matters
    // because substr throws when the start lies beyond the end.
    std::wstring text = contractId.size() > 4 ? Util::ansiToWide(contractId.substr(4, 4)) : std::wstring();
    if (symbol == kUnknownFuturesSymbol) return text + kUnknownFigureText;
    return text + (symbol == 0 ? L"BTC" : L"LTC");
}

std::wstring futuresCreatedTimeText(const std::string& createdDate) {
    if (createdDate.size() < 10) return std::wstring();
    int64_t seconds = 0;
    // Only the first ten digits count, as whole seconds: 1400000000123 is read as 1400000000. A
    // non-digit among them gives an empty text rather than a wrong time.
    for (int i = 0; i < 10; ++i) {
        const char c = createdDate[i];
        if (c < '0' || c > '9') return std::wstring();
        seconds = seconds * 10 + (c - '0');
    }
    return API::localTimeText(seconds);
}

void FuturesOrder::decodeRest(const rapidjson::Value& json) {
    if (!json.IsObject()) return;
    // Walks the members once instead of searching for each field by name. Fields the reply does
    // not mention keep their values, so decoding into an existing order updates it.
    for (auto m = json.MemberBegin(); m != json.MemberEnd(); ++m)
        readMember(std::string_view(m->name.GetString(), m->name.GetStringLength()), m->value);
    // The texts are not made here (a pool thread): the first read on the UI thread makes them.
    cancelState = CANCEL_NONE;
}

void FuturesOrder::readMember(std::string_view k, const rapidjson::Value& value) {
    using namespace FuturesJson;
    const rapidjson::Value* v = &value;
    // A page of orders is decoded per reply: dispatched on the key's length, then its text.
    switch (k.size()) {
        case 3: if (k == "fee") numberOf(v, fee); break;
        case 4:
            if (k == "bond") numberOf(v, bond);
            else if (k == "type") int32Of(v, type);
            break;
        case 5: if (k == "price") numberOf(v, price); break;
        case 6:
            if (k == "amount") int32Of(v, amount);
            else if (k == "status") int32Of(v, status);
            else if (k == "symbol") int32Of(v, symbol);
            break;
        case 7: if (k == "orderId") idTextOf(v, orderId); break;
        case 8: if (k == "priceAvg") numberOf(v, priceAvg); break;
        case 9: if (k == "leverRate") numberOf(v, leverRate); break;
        case 10:
            if (k == "contractId") idTextOf(v, contractId);
            else if (k == "dealAmount") int32Of(v, dealAmount);
            else if (k == "systemType") int32Of(v, systemType);
            else if (k == "unitAmount") numberOf(v, unitAmount);
            break;
        case 11:
            if (k == "createdDate") idTextOf(v, createdDate);
            else if (k == "closeProfit") numberOf(v, closeProfit);
            break;
        default: break;
    }
}

std::shared_ptr<FuturesOrder> FuturesOrder::decodePush(const rapidjson::Value& json) {
    using namespace FuturesJson;
    auto order = std::make_shared<FuturesOrder>();
    if (!json.IsObject()) return order;
    // One scratch string serves all the fields; each reader uses it only after readPushText has
    // filled it.
    std::string text;
    auto integer = [&](const char* name, int32_t& out) {
        if (readPushText(json, name, text)) out = parseInteger(text);
    };
    auto number = [&](const char* name, double& out) {
        if (readPushText(json, name, text)) out = parseDecimal(text);
    };
    integer("amount", order->amount);
    readPushText(json, "contract_id", order->contractId);
    readPushText(json, "create_date", order->createdDate);
    integer("deal_amount", order->dealAmount);
    number("fee", order->fee);
    number("lever_rate", order->leverRate);
    // An integer id is taken digit for digit; otherwise the text of the member is used, and with
    // neither the id stays as it was.
    if (!readIdText(json, "orderid", order->orderId) && readPushText(json, "orderid", text))
        order->orderId = text;
    number("price", order->price);
    number("price_avg", order->priceAvg);
    integer("status", order->status);
    integer("system_type", order->systemType);
    integer("type", order->type);
    number("unit_amount", order->unitAmount);

    // The coin list belongs to the UI thread: resolveCoin fills the symbol on delivery.
    order->symbol = kUnknownFuturesSymbol;
    // Leaves before the division below; the margin then keeps its initial value.
    if (std::fabs(order->price) < 1e-7) return order;
    // No lever rate (or none that divides): the frozen margin is not known, counted 0.
    if (isDivisor(order->leverRate)) {
        // Contracts times unit value over price gives coins, and the lever rate divides that into
        // margin: 10 contracts of 100 at price 500 and lever rate 10 give 0.2.
        const double bond = order->amount * order->unitAmount / order->price / order->leverRate;
        order->bond = std::isfinite(bond) ? bond : 0;
    }
    return order;
}

// Call on the UI thread before the texts are first read. They are cached with the symbol of that
// moment, so a later change shows only after updateTexts.
void FuturesOrder::resolveCoin() {
    const std::string coin = coinOfContract(contractId);
    symbol = coin.empty() ? kUnknownFuturesSymbol : coin == "BTC" ? 0 : 1;
}

void FuturesOrder::updateTexts() {
    VELMOR_DCHECK_UI_THREAD();
    // Destroys the cached object, so a reference obtained from texts() must not be kept across
    // this call.
    texts_.reset();
    cancelState = CANCEL_NONE;
}

const FuturesOrderTexts& FuturesOrder::texts() const {
    VELMOR_DCHECK_UI_THREAD();
    if (!texts_) {
        // Filled completely before it is stored, so an exception while formatting leaves no
        // half-made cache behind.
        auto t = std::make_unique<FuturesOrderTexts>();
        makeTexts(*t);
        texts_ = std::move(t);
    }
    return *texts_;
}

FuturesOrderTexts& FuturesOrder::mutableTexts() {
    // Called for its effect: it makes the cache when there is none, so the dereference below is
    // valid.
    texts();
    return *texts_;
}

void FuturesOrder::makeTexts(FuturesOrderTexts& t) const {
    t.contractIdText = Util::ansiToWide(contractId);
    t.leverRateText = Util::doubleToWString(leverRate, 4, true);
    t.createdTimeText = futuresCreatedTimeText(createdDate);
    t.typeNumberText = Util::intToWString(type);
    t.amountNumberText = Util::intToWString(amount);
    t.priceNumberText = Util::doubleToWString(price, 2, false);
    t.dealAmountNumberText = Util::intToWString(dealAmount);
    t.priceAvgNumberText = Util::doubleToWString(priceAvg, 2, false);
    t.closeProfitText = Util::floorToWString4(closeProfit);
    t.feeText = Util::doubleToWString(fee, 4, true);
    t.statusNumberText = Util::intToWString(status);
    t.bondText = Util::ceilToWString4(bond);

    t.contractText = futuresContractText(contractId, symbol);
    // Tested first, so a reversal gets its own word whatever its type or the numeric value of the
    // constant.
    if (systemType == FUTURES_SYSTEM_REVERSE) {
        t.typeText = L"系统反单";
    } else if (systemType < 0) {
        const wchar_t* side = sideWord(type);
        t.typeText = side ? side : kUnknownText;
    } else if (systemType >= FUTURES_SYSTEM_DELIVERY && systemType <= FUTURES_SYSTEM_CLOSE_ALL) {
        // Indexed by systemType itself, so the order here must follow the values of the constants.
        static const wchar_t* const suffix[] = {L"", L"交割", L"强平", L"强减", L"全平"};
        const wchar_t* side = sideWord(type);
        t.typeText = side ? std::wstring(side) + suffix[systemType] : std::wstring(kUnknownText);
    } else {
        switch (type) {
            case FUTURES_OPEN_LONG: t.typeText = L"买入开多"; break;
            case FUTURES_OPEN_SHORT: t.typeText = L"卖出开空"; break;
            case FUTURES_CLOSE_LONG: t.typeText = L"卖出平多"; break;
            case FUTURES_CLOSE_SHORT: t.typeText = L"买入平空"; break;
            default: t.typeText = kUnknownText; break;  // the type keeps its value
        }
    }
    t.priceAvgText = L"$" + t.priceAvgNumberText;
    t.priceText = systemType == FUTURES_SYSTEM_CLOSE_ALL ? std::wstring(L"市价") : L"$" + t.priceNumberText;
    t.statusText = statusTextOf(status);
    t.amountText = t.amountNumberText + L"张";
    t.dealAmountText = t.dealAmountNumberText + L"张";
}

void FuturesOrder::formatValueText(int currencyMode, const std::wstring& sign) {
    if (currencyMode == valueTextMode) return;
    valueTextMode = currencyMode;
    FuturesOrderTexts& t = mutableTexts();
    // Works on copies: the stored prices stay in their own currency, and switching back and forth
    // adds no rounding error.
    double p = price, a = priceAvg;
    int decimals = btcLike(symbol) ? 2 : 3;
    if (currencyMode == 1) {
        const double rate = PropertyManager::getInstance()->getDouble("usdCnyRate");
        p *= rate;
        a *= rate;
        decimals = btcLike(symbol) ? 1 : 2;
    }
    // The word makeTexts put there marks a market order, which has no price to convert; the
    // wording must be the same in both places. The average price is rewritten either way.
    if (t.priceText != L"市价") t.priceText = sign + Util::doubleToWString(p, decimals, false);
    t.priceAvgText = sign + Util::doubleToWString(a, decimals, false);
}

void FuturesOrder::formatAmountText(int amountUnit, const std::wstring& label) {
    if (amountUnit == amountTextUnit) return;
    amountTextUnit = amountUnit;
    FuturesOrderTexts& t = mutableTexts();
    // Contract counts need no price, so the number is reused with the label behind it; coin
    // amounts below carry the label in front.
    if (amountUnit != 1) {
        t.amountText = t.amountNumberText + label;
        t.dealAmountText = t.dealAmountNumberText + label;
        return;
    }
    // A partly or fully filled order is converted at its average fill price, any other at its
    // order price. With 10 contracts of 100 and a price of 500 that is 2 coins.
    const double r = (status == FUTURES_ORDER_PARTLY_FILLED || status == FUTURES_ORDER_FILLED) ? priceAvg : price;
    double coin = 0, dealt = 0;
    // A price near zero or not finite leaves both amounts at 0 instead of dividing by it.
    if (std::fabs(r) >= 1e-7 && std::isfinite(r)) {
        coin = amount * unitAmount / r;
        dealt = dealAmount * unitAmount / r;
    }
    if (btcLike(symbol)) {
        t.amountText = label + Util::ceilToWString2(coin);
        t.dealAmountText = label + Util::ceilToWString2(dealt);
    } else {
        t.amountText = label + Util::ceilToWString1(coin);
        t.dealAmountText = label + Util::ceilToWString1(dealt);
    }
}

}  // namespace NData
}  // namespace Velmor
