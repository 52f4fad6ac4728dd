/*
 * Turns the payloads of the account push channels into records and carries them to the model
 * through the callbacks in PushTargets. Each channel's work is split in two: decode reads the
 * payload without touching the account list, and deliver looks the account up again through
 * findPushedAccount, because it may have logged out in between. A payload that lacks what its
 * record needs decodes to an empty record, which deliver drops. Some channels carry no data that
 * is read here; their push only triggers a fresh request. What depends on the channel's name is
 * settled once, in the kind's State, and a notification target that is not set is skipped.
 */
#include "push/AccountChannelKinds.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "core/Exception.h"
#include "core/StringUtil.h"
#include "model/AccountList.h"
#include "model/CoinList.h"
#include "rest/requests/Json.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(ChangeBondDecode);
VELMOR_DEFINE_CLASS_ID(AutoMarginDecode);
VELMOR_DEFINE_CLASS_ID(LeverRateDecode);
VELMOR_DEFINE_CLASS_ID(BondModeDecode);

namespace {

// A decimal text as a number, whatever the process locale; 0 when it is none.
double pushedDecimalValue(const std::string& text) {
    double v = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && *begin == ' ') ++begin;
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over first: "
    // +1.5" gives 1.5.
    if (begin < end && *begin == '+') ++begin;
    // Only the start of the text has to be a number: "12abc" gives 12, while "abc", an empty text
    // or a value beyond the range of double gives 0.
    if (std::from_chars(begin, end, v).ec != std::errc()) return 0;
    return v;
}

}  // namespace

// The handler's key holds the site code at index 0 and the account's key at index 1, so one with
// fewer than two parts names no account. Null also stands for an account list that does not exist,
// an unknown account or one that is logged out; callers treat these alike and drop the push.
std::shared_ptr<NData::Account> findPushedAccount(const SioEventHandler& handler) {
    NData::AccountList* accounts = NData::AccountList::peekInstance();
    if (!accounts || handler.getKey().size() < 2) return nullptr;
    std::shared_ptr<NData::Account> account = accounts->find(handler.getKey().getPrefix(1));
    return account && account->isLoggedIn() ? account : nullptr;
}

// ---- Spot ------------------------------------------------------------------------------------

SpotOrderKind::State::State(const SioEventHandler& h) : coin(h.getChannel() == "vq_info_ltc_order" ? "LTC" : "BTC") {}

// The eight fields are required together: if one cannot be read there is no order, so a
// half-filled one never replaces a complete one in the list. The display texts are not made here,
// which keeps this step free of the site list.
std::shared_ptr<NData::SpotOrder> SpotOrderKind::parseFields(const Payload& payload) {
    using namespace API::Json;
    int64_t id = 0;
    int32_t status = 0, tradeType = 0;
    std::string tradeAmount, averagePrice, dealAmount, tradeCnyPrice, createdDate;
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
    // The numbers come from the same raw texts as the wide strings above. A text that is no number
    // leaves its value at 0 and the order is still produced.
    order->amountValue = pushedDecimalValue(tradeAmount);
    order->dealAmountValue = pushedDecimalValue(dealAmount);
    order->rateValue = pushedDecimalValue(tradeCnyPrice);
    return order;
}

// Parsing and display texts in one call, for a caller that may read the site list on its own
// thread; the push path does the two steps separately, in decode and deliver.
std::shared_ptr<NData::SpotOrder> SpotOrderKind::parseOrder(const std::string& siteCode, const Payload& payload) {
    auto order = parseFields(payload);
    if (order) order->updateDisplayTexts(siteCode);
    return order;
}

std::shared_ptr<NData::SpotOrder> SpotOrderKind::decode(const SioEventHandler&, State&, const Payload& payload) {
    return parseFields(payload);
}

void SpotOrderKind::deliver(const SioEventHandler& h, const State& s, const std::shared_ptr<Record>& order) {
    if (!order) return;
    std::shared_ptr<NData::Account> account = findPushedAccount(h);
    if (!account) return;
    // The texts need the site's currency sign: the site list is read here, not on the
    // network thread.
    order->updateDisplayTexts(h.getKey().getPrefix(0));
    deliverOrder(h.targets(), account, s.coin, order);
}

// Expects an account the caller has already checked. The order's own state decides between putting
// it into the list and taking it out. An open order without a put target is simply dropped; it
// never falls through to the removal.
void SpotOrderKind::deliverOrder(const PushTargets& targets, const std::shared_ptr<NData::Account>& account,
                                 const std::string& coin, const std::shared_ptr<NData::SpotOrder>& order) {
    if (!order) return;
    // The open flag: false for a cancelled (-1) or filled (2) order.
    if (order->cancellable) {
        if (targets.putSpotOrder) targets.putSpotOrder(account, coin, order);
    } else if (targets.removeSpotOrder) {
        targets.removeSpotOrder(account, coin, order);
    }
}

// The payload is not used: the push only says that something changed, so the balances are
// requested anew, and the borrow account along with them.
void SpotAccountKind::deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>&) {
    std::shared_ptr<NData::Account> account = findPushedAccount(h);
    if (!account) return;
    const PushTargets& targets = h.targets();
    if (targets.requestSpotAccount) targets.requestSpotAccount(account);
    if (targets.requestBorrowAccount) targets.requestBorrowAccount(account);
}

// ---- Futures account -------------------------------------------------------------------------

void FuturesAccountKind::deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>&) {
    std::shared_ptr<NData::Account> account = findPushedAccount(h);
    const PushTargets& targets = h.targets();
    if (account && targets.requestFuturesAccount) targets.requestFuturesAccount(account);
}

// A transfer touches both the futures and the spot side, so both accounts are requested again.
void FuturesTransferKind::deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>&) {
    std::shared_ptr<NData::Account> account = findPushedAccount(h);
    if (!account) return;
    const PushTargets& targets = h.targets();
    if (targets.requestFuturesAccount) targets.requestFuturesAccount(account);
    if (targets.requestSpotAccount) targets.requestSpotAccount(account);
}

// ---- Positions and orders --------------------------------------------------------------------

FuturesPositionKind::State::State(const SioEventHandler& h) {
    // Only differences from the State's initial values are set. The "4fix" LTC channel changes the
    // coin alone and keeps the initial bondType; a channel matching none of these names keeps both
    // initial values.
    const std::string& channel = h.getChannel();
    if (channel == "vq_info_future_btc_position") {
        bondType = 1;
    } else if (channel == "vq_info_future_ltc_position") {
        isBtc = false;
        bondType = 1;
    } else if (channel == "vq_info_future_ltc_position_4fix") {
        isBtc = false;
    }
}

std::shared_ptr<OS::Object> FuturesPositionKind::decode(const SioEventHandler& h, State& s, const Payload& payload) {
    // Unlike the notification targets, decodePositions is called without a test, so it must be in
    // place before the first payload arrives. The same holds for decodeOrder below.
    return h.targets().decodePositions(payload, s.isBtc, s.bondType);
}

void FuturesPositionKind::deliver(const SioEventHandler& h, const State& s, const std::shared_ptr<Record>& positions) {
    // The account serves only as a gate here; the target is given its key, not the object.
    if (!positions || !findPushedAccount(h)) return;
    const PushTargets& targets = h.targets();
    if (targets.onPositionPushed) targets.onPositionPushed(positions, h.getKey().getPrefix(1), s.isBtc);
}

FuturesOrderKind::State::State(const SioEventHandler& h) : isBtc(h.getChannel() == "vq_info_future_btc_order") {}

std::shared_ptr<FuturesOrderDecode> FuturesOrderKind::decode(const SioEventHandler& h, State&, const Payload& payload) {
    FuturesOrderDecode decoded = h.targets().decodeOrder(payload);
    // A decode result without an order becomes an empty record, so deliver has nothing to pass on.
    if (!decoded.order) return nullptr;
    return std::make_shared<FuturesOrderDecode>(std::move(decoded));
}

void FuturesOrderKind::deliver(const SioEventHandler& h, const State& s, const std::shared_ptr<Record>& decoded) {
    if (!decoded || !decoded->order || !findPushedAccount(h)) return;
    const PushTargets& t = h.targets();
    if (t.onFuturesOrderPushed) t.onFuturesOrderPushed(h.getKey().getPrefix(1), s.isBtc, decoded->order);
}

// ---- Margin and settings ---------------------------------------------------------------------

std::shared_ptr<ChangeBondDecode> FuturesChangeBondKind::decode(const SioEventHandler&, State&, const Payload& payload) {
    using namespace API::Json;
    auto change = std::make_shared<ChangeBondDecode>();
    int64_t contractId = 0;
    int32_t levelRate = 0, direction = 0;
    // The key is built only when its three parts were read; otherwise it stays empty and the
    // change is refused below.
    if (readInt64(payload, "contractId", contractId) && readInt(payload, "levelRate", levelRate) &&
        readInt(payload, "direction", direction)) {
        change->contractId = std::to_string(contractId);
        // The parts are joined without a separator: contract 123, rate 10 and direction 1 give
        // "123101". Whoever looks the position up must build the key in the same order.
        change->positionKey = change->contractId + std::to_string(levelRate) + std::to_string(direction);
    }
    readInt(payload, "operation", change->operation);
    readDouble(payload, "amount", change->amount);
    // The results of the two reads above are not tested; this check judges the amount instead.
    // Written as a negated comparison, it also refuses NaN, which compares false with everything;
    // infinity needs the separate test. Negative amounts are refused too, since deliver takes the
    // sign from signedAmount().
    if (change->positionKey.empty() || !(change->amount >= 1e-10) || !std::isfinite(change->amount)) return nullptr;
    return change;
}

void FuturesChangeBondKind::deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>& change) {
    if (!change) return;
    std::shared_ptr<NData::Account> account = findPushedAccount(h);
    NData::CoinList* coins = NData::CoinList::peekInstance();
    if (!account || !coins) return;
    // Without the contract the coin of the position is unknown: nothing to change.
    std::shared_ptr<NData::Coin> coin = coins->findByContractId(change->contractId);
    // The coin is also what selects the "BTC" or "LTC" name handed to the target.
    if (!coin) return;
    const PushTargets& targets = h.targets();
    if (targets.onChangeBondPushed)
        targets.onChangeBondPushed(account, coin->isBtc() ? "BTC" : "LTC", change->positionKey, change->signedAmount());
}

// Reads a leading whole number within the given length, so the text needs no terminator. Blanks
// and one sign may come first, and reading stops at the first other character: " -12abc" gives
// -12, and a text without digits gives 0.
int FuturesAutoMarginKind::decimalPrefixValue(const char* text, size_t length) {
    size_t i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                          text[i] == '\f' || text[i] == '\v'))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps the next multiplication far inside long long, however
        // long the text is. The cap is one above INT_MAX so that its negation is exactly INT_MIN:
        // "-99999999999" gives -2147483648, while the positive form is lowered to 2147483647
        // below.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

std::shared_ptr<AutoMarginDecode> FuturesAutoMarginKind::decode(const SioEventHandler&, State&, const Payload& payload) {
    // A payload of the wrong type throws, which the shared handler step turns into an error
    // delivery; an empty record would be dropped without one.
    if (!payload.IsString()) throw OS::Exception();
    auto value = std::make_shared<AutoMarginDecode>();
    value->autoMargin = decimalPrefixValue(payload.GetString(), payload.GetStringLength());
    return value;
}

void FuturesAutoMarginKind::deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>& value) {
    if (!value) return;
    std::shared_ptr<NData::Account> account = findPushedAccount(h);
    const PushTargets& targets = h.targets();
    if (account && targets.setAutoConvert) targets.setAutoConvert(value->autoMargin, account);
}

std::shared_ptr<LeverRateDecode> FuturesLeverRateKind::decode(const SioEventHandler&, State&, const Payload& payload) {
    using namespace API::Json;
    auto rate = std::make_shared<LeverRateDecode>();
    std::string symbol;
    if (!readDouble(payload, "lever_rate", rate->leverRate) || !readString(payload, "symbol", symbol)) return nullptr;
    // A whole number of int range, or no rate at all.
    if (!std::isfinite(rate->leverRate) || std::fabs(rate->leverRate) >= static_cast<double>(INT_MAX)) return nullptr;
    // The match is on lower-case "btc" anywhere in the symbol: "btc_usd" gives 0, and a symbol
    // without it gives 1.
    rate->coinIndex = symbol.find("btc") != std::string::npos ? 0 : 1;
    return rate;
}

void FuturesLeverRateKind::deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>& rate) {
    if (!rate) return;
    std::shared_ptr<NData::Account> account = findPushedAccount(h);
    const PushTargets& targets = h.targets();
    // A fraction is cut toward zero, so 10.7 becomes 10. The cast relies on decode having refused
    // non-finite rates and magnitudes from INT_MAX up, because converting a double outside int's
    // range is undefined.
    if (account && targets.setLeverRate)
        targets.setLeverRate(rate->coinIndex, static_cast<int>(std::trunc(rate->leverRate)), account);
}

std::shared_ptr<BondModeDecode> FuturesBondModelKind::decode(const SioEventHandler&, State&, const Payload& payload) {
    if (!payload.IsString()) throw OS::Exception();
    const std::string text(payload.GetString(), payload.GetStringLength());
    // The whole text must match: "1 " or "01" yields an empty record, so an unknown mode leaves
    // the account's setting as it is.
    if (text != "1" && text != "2") return nullptr;
    auto mode = std::make_shared<BondModeDecode>();
    mode->bondType = text == "1" ? 1 : 2;
    return mode;
}

void FuturesBondModelKind::deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>& mode) {
    if (!mode) return;
    std::shared_ptr<NData::Account> account = findPushedAccount(h);
    const PushTargets& targets = h.targets();
    if (account && targets.setBondType) targets.setBondType(mode->bondType, account);
}

}  // namespace SIO
}  // namespace Velmor
