/*
 * Turns a contract holding sent by the exchange into one-sided positions with their figures and
 * display texts. A REST element or a push is first read into a FuturesPositionDecode, which keeps
 * both sides; fromDecode then copies one side into a FuturesPosition and builds texts from the
 * element alone. finishDecoding follows on the UI thread, because it reads the account's margin
 * mode, lever rate and the contract's ticker, and it settles the position key. The profit,
 * liquidation and margin figures are computed on request from the stored fields, and unusable
 * inputs give an unknown figure or 0. The format methods rewrite the texts when the currency or
 * amount mode changes.
 */
#include "futures/FuturesPosition.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "core/StringUtil.h"
#include "futures/FuturesAccount.h"
#include "futures/FuturesAccountManager.h"
#include "futures/FuturesJson.h"
#include "futures/FuturesNumbers.h"
#include "model/Account.h"
#include "model/AccountSettingsManager.h"
#include "model/DisplaySettings.h"
#include "model/DisplaySigns.h"
#include "model/TickerList.h"
#include "platform/win32/ThreadCheck.h"
#include "store/PropertyManager.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FuturesPositionDecode);
VELMOR_DEFINE_CLASS_ID(FuturesPosition);

namespace {

using namespace FuturesJson;

// The members of a REST element, looked up in one pass: a holding reply has some forty
// members per element and tens of elements.
enum RestKey : int {
    kPositionId,
    kContractId,
    kCreateDate,
    kFixedBalance,
    kLeverRate,
    kStatus,
    kSymbol,
    kUnitAmount,
    // Must stay last: its value is the number of shared members and the slot where the buy side's
    // block starts.
    kFirstSideKey,
};
// The keys of one side, in the order they are read; the sell side's follow the buy side's.
enum SideKey : int {
    kAmount,
    kAvailableAmount,
    kBond,
    kPriceAvg,
    kPriceCost,
    kProfit,
    kProfitRate,
    kProfitReal,
    kUnprofitReal,
    kFixedBond,
    kFixedFlatPrice,
    kFixedProfitRate,
    kFixedRiskRate,
    kSideKeyCount,
};
// 8 shared slots and two blocks of 13 make 34: the buy side takes 8 to 20 and the sell side 21 to
// 33.
constexpr int kRestKeyCount = kFirstSideKey + 2 * kSideKeyCount;

// Built once, on first use; initialisation of a function-local static is thread-safe, and the map
// is only read afterwards, so decoders on several threads share it without a lock. The string_view
// keys point at string literals, which live as long as the program.
const std::unordered_map<std::string_view, int>& restKeys() {
    static const std::unordered_map<std::string_view, int> keys = [] {
        std::unordered_map<std::string_view, int> m{{"positionid", kPositionId},     {"contractId", kContractId},
                                                   {"create_date", kCreateDate},    {"fixed_balance", kFixedBalance},
                                                   {"lever_rate", kLeverRate},      {"status", kStatus},
                                                   {"symbol", kSymbol},             {"unit_amount", kUnitAmount}};
        // Both name lists must follow the order of SideKey, since the position in the list becomes
        // the slot. A swapped name would silently fill another field, and a missing one would
        // leave a null pointer from which a string_view must not be built.
        static const char* const buy[kSideKeyCount] = {
            "buy_amount",       "buy_available_amount", "buy_bond",          "buy_price_avg",  "buy_price_cost",
            "buy_profit",       "buy_profit_rate",      "buy_profit_real",   "buy_unprofit_real", "fixed_buy_bond",
            "fixed_buy_flat_price", "fixed_buy_profit_rate", "fixed_buy_risk_rate"};
        static const char* const sell[kSideKeyCount] = {
            "sell_amount",       "sell_available_amount", "sell_bond",          "sell_price_avg",  "sell_price_cost",
            "sell_profit",       "sell_profit_rate",      "sell_profit_real",   "sell_unprofit_real", "fixed_sell_bond",
            "fixed_sell_flat_price", "fixed_sell_profit_rate", "fixed_sell_risk_rate"};
        for (int i = 0; i < kSideKeyCount; ++i) {
            m.emplace(buy[i], kFirstSideKey + i);
            // For example "sell_price_avg" has side index 3 and lands in slot 8 + 13 + 3 = 24.
            m.emplace(sell[i], kFirstSideKey + kSideKeyCount + i);
        }
        return m;
    }();
    return keys;
}

// `v` points at the first slot of one side's block, so the same SideKey indices serve both sides.
// The cross keys have to be read before the fixed ones, which write to the same bond and
// profitRate. Liquidation price and risk rate come from the fixed keys alone.
void decodeSide(const rapidjson::Value* const* v, PositionSide& side) {
    int32Of(v[kAmount], side.amount);
    int32Of(v[kAvailableAmount], side.availableAmount);
    numberOf(v[kBond], side.bond);
    numberOf(v[kPriceAvg], side.priceAvg);
    numberOf(v[kPriceCost], side.priceCost);
    numberOf(v[kProfit], side.profit);
    numberOf(v[kProfitRate], side.profitRate);
    numberOf(v[kProfitReal], side.profitReal);
    numberOf(v[kUnprofitReal], side.unprofitReal);
    // The fixed-margin figures replace the cross ones when present.
    numberOf(v[kFixedBond], side.bond);
    numberOf(v[kFixedFlatPrice], side.flatPrice);
    numberOf(v[kFixedProfitRate], side.profitRate);
    numberOf(v[kFixedRiskRate], side.riskRate);
}

// A pushed value read as the field's kind.
class PushReader {
public:
    explicit PushReader(const rapidjson::Value& e) : e_(e) {}
    void text(const char* name, std::string& out) { readPushText(e_, name, out); }
    void number(const char* name, double& out) {
        if (readPushText(e_, name, buf_)) out = parseDecimal(buf_);
    }
    void integer(const char* name, int32_t& out) {
        if (readPushText(e_, name, buf_)) out = parseInteger(buf_);
    }

private:
    const rapidjson::Value& e_;
    std::string buf_;
};

// An unknown figure stays as the bare placeholder, without a percent sign.
std::wstring withPercent(const std::wstring& text) {
    return text == kUnknownFigureText ? text : text + L"%";
}

double displayRate() { return DisplaySettings::usdCnyRate(); }

}  // namespace

// ---- decoding ----

void FuturesPositionDecode::decode(const rapidjson::Value& e) {
    if (!e.IsObject()) return;
    // The first member of each name, as a lookup by name finds it.
    const rapidjson::Value* v[kRestKeyCount] = {};
    const auto& keys = restKeys();
    for (auto m = e.MemberBegin(); m != e.MemberEnd(); ++m) {
        const auto it = keys.find(std::string_view(m->name.GetString(), m->name.GetStringLength()));
        // A repeated member does not overwrite the slot, so the first one wins; unlisted members
        // are skipped. Slots of absent members stay null and are handed to the readers that way.
        if (it != keys.end() && !v[it->second]) v[it->second] = &m->value;
    }
    idTextOf(v[kPositionId], positionId);
    idTextOf(v[kContractId], contractId);
    idTextOf(v[kCreateDate], createDate);
    numberOf(v[kFixedBalance], fixedBalance);
    numberOf(v[kLeverRate], leverRate);
    int32Of(v[kStatus], status);
    int32Of(v[kSymbol], symbol);
    numberOf(v[kUnitAmount], unitAmount);
    // Each side gets a pointer to its own block, which lets decodeSide ignore which side it fills.
    decodeSide(v + kFirstSideKey, buySide);
    decodeSide(v + kFirstSideKey + kSideKeyCount, sellSide);
}

// The coin comes from the caller, not from the element, and is set even when the element is not an
// object. The unit amount is not read here and stays 0 until updateTexts puts in the coin's face
// value.
FuturesPositionDecode FuturesPositionDecode::fromPush(const rapidjson::Value& e, bool isBtc, int bondType) {
    FuturesPositionDecode d;
    d.symbol = isBtc ? 0 : 1;
    if (!e.IsObject()) return d;
    PushReader r(e);
    r.text("contract_id", d.contractId);
    r.text("position_id", d.positionId);
    std::string position;
    readPushText(e, "contractposition", position);
    // Only the chosen side is filled; the other keeps its zeros, so the caller has to build the
    // position for the matching direction.
    PositionSide& side = position == "2" ? d.sellSide : d.buySide;
    if (bondType == 1) {
        r.number("contractavgprice", side.priceAvg);
        r.number("contractcostprice", side.priceCost);
        r.integer("contracteveningup", side.availableAmount);
        r.integer("holdAmount", side.amount);
        r.number("margin", side.bond);
        r.number("realized", side.profit);
        // The cross push has one realised figure, which serves both profit fields. The branch also
        // leaves the lever rate at 0, to be taken from the account in updateTexts.
        side.profitReal = side.profit;
    } else {
        r.number("lever_rate", d.leverRate);
        r.number("contractbalance", d.fixedBalance);
        r.number("contractavgprice", side.priceAvg);
        r.number("contractcostprice", side.priceCost);
        r.integer("contracteveningup", side.availableAmount);
        r.number("contractforcedprice", side.flatPrice);
        r.number("contractprofitreal", side.profit);
        r.number("fixmargin", side.bond);
        r.integer("holdAmount", side.amount);
    }
    return d;
}

// The order matters: direction, symbol and figures must be set before buildTexts, which picks
// decimals and rounding by them, and the key needs contract id, lever rate and direction.
std::shared_ptr<FuturesPosition> FuturesPosition::fromDecode(int direction, const FuturesPositionDecode& d) {
    auto p = std::make_shared<FuturesPosition>();
    p->direction = direction == POSITION_SHORT ? POSITION_SHORT : POSITION_LONG;
    const PositionSide& side = direction == POSITION_SHORT ? d.sellSide : d.buySide;
    p->contractId = d.contractId;
    p->createDate = d.createDate;
    p->fixedBalance = d.fixedBalance;
    p->leverRate = d.leverRate;
    p->status = d.status;
    p->symbol = d.symbol;
    p->unitAmount = d.unitAmount;
    p->positionId = d.positionId;
    p->amount = side.amount;
    p->availableAmount = side.availableAmount;
    p->bond = side.bond;
    p->priceAvg = side.priceAvg;
    p->priceCost = side.priceCost;
    p->profit = side.profit;
    p->profitRate = side.profitRate;
    p->unprofitReal = side.unprofitReal;
    p->flatPrice = side.flatPrice;
    p->riskRate = side.riskRate;
    p->profitReal = side.profitReal;
    // The contract code: the four characters after the first four of the id.
    const std::string code = d.contractId.size() > 4 ? d.contractId.substr(4, 4) : std::string();
    p->dateText = Util::utf8ToWide(code);
    p->buildTexts();
    p->coinKey = (p->isBtc() ? "com.BTC" : "com.LTC") + code;
    // Until finishDecoding gives a cross position its account's lever rate.
    p->makePositionKey();
    return p;
}

// Writes the texts in USD and in contracts, which is what currencyMode 0 and unitMode 0 stand for;
// the format methods rely on that when they skip an unchanged mode.
void FuturesPosition::buildTexts() {
    const bool btc = isBtc();
    amountText = Util::intToWString(amount);
    availableText = Util::intToWString(availableAmount);
    bondText = figureText(bond, 4, Rounding::Up);
    costPriceText = btc ? figureText(priceCost, 2) : figureText(priceCost, 3, Rounding::Nearest, true);
    profitText = figureText(profit, 4);
    profitRateText = withPercent(figureText(profitRate, 2));
    flatPriceText = flatText(flatPrice, 3, 2);
    avgPriceText = btc ? figureText(priceAvg, 2) : figureText(priceAvg, 3, Rounding::Nearest, true);
    leverText = figureText(leverRate, 4, Rounding::Nearest, true);
    amountUnitText = amountText + L"\u5F20";
    availableUnitText = availableText + L"\u5F20";
    costPriceSignText = L"$" + costPriceText;
    flatPriceSignText = L"$" + flatPriceText;
    closeAmountText = availableText;
}

// LTC: `decimalsLtc` decimals, stripped; BTC: up for a long position and down for a short
// one at `decimalsBtc` decimals.
std::wstring FuturesPosition::flatText(double price, int decimalsLtc, int decimalsBtc) const {
    if (!isBtc()) return figureText(price, decimalsLtc, Rounding::Nearest, true);
    // A long is liquidated by a falling price and a short by a rising one, so this rounding shows
    // a level the market reaches no later than the computed one: 366.972 becomes 366.98 for a
    // long.
    return figureText(price, decimalsBtc, direction == POSITION_LONG ? Rounding::Up : Rounding::Down);
}

// The parts are joined without a separator: lever rate 20 and a short position append "202" to the
// contract id. The key must be made again whenever leverRate changes.
void FuturesPosition::makePositionKey() {
    positionKey = contractId + Util::intToString(truncatedInt(leverRate)) + Util::intToString(direction);
}

// updateTexts goes first because it may replace the lever rate that is part of the key.
void FuturesPosition::finishDecoding(const std::shared_ptr<Account>& account) {
    updateTexts(account);
    makePositionKey();
}

void FuturesPosition::updateTexts(const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    // Done before the early returns, so fixed and empty positions get a usable unit amount too.
    // The isKnown test is needed because a NaN passes the comparison with 1e-7.
    if (std::fabs(unitAmount) < 1e-7 || !isKnown(unitAmount)) unitAmount = isBtc() ? 100 : 10;
    if (!account || amount <= 0) return;
    auto* settings = AccountSettingsManager::getInstance();
    auto* accounts = FuturesAccountManager::getInstance();
    if (!settings || !accounts) return;
    if (settings->getSettings(account->getName())->futuresMarginMode == BOND_FIXED) return;
    const std::shared_ptr<FuturesAccount> funds = accounts->getFuturesAccount(account);
    if (!funds) return;
    // A cross position holds margin at the account's lever rate of its coin.
    leverRate = funds->funds(isBtc()).leverRate;
    const double last = lastPrice();
    if (!isPrice(last) || !isDivisor(leverRate)) return;
    // USD value turned into coins at the last price, then divided by the lever rate: 10 contracts
    // of 100 USD at 500 with lever rate 10 hold 10 * 100 / 500 / 10 = 0.2 coins.
    bond = static_cast<double>(amount) * unitAmount / last / leverRate;
    bondText = figureText(bond, 4, Rounding::Up);
}

double FuturesPosition::lastPrice() const {
    // Only a contract's key ("com.BTC" + four characters) names a contract's ticker.
    if (coinKey.size() != 11) return 0;
    TickerList* tickers = TickerList::peekInstance();
    if (!tickers) return 0;
    const std::shared_ptr<Ticker> t = tickers->find(coinKey);
    return t ? t->last : 0;
}

// ---- figures ----

double FuturesPosition::getUnrealisedProfitAt(double last, bool byCost) const {
    const double x = static_cast<double>(amount) * unitAmount;
    if (x == 0) return 0;
    const double open = byCost ? priceCost : priceAvg;
    if (!isPrice(open) || !isPrice(last) || !isKnown(x)) return notKnown();
    return direction == POSITION_LONG ? x / open - x / last : x / last - x / open;
}

double FuturesPosition::getUnrealisedProfitByAvg() const { return getUnrealisedProfitAt(lastPrice(), false); }

double FuturesPosition::getUnrealisedProfitByCost() const { return getUnrealisedProfitAt(lastPrice(), true); }

std::wstring FuturesPosition::getUnrealisedProfitText() const {
    return figureText(getUnrealisedProfitByCost(), 4, Rounding::Down);
}

// Profit relative to the margin at the cost price. Per USD held, the profit is a - b and the
// margin 1 / (priceCost * leverRate), so the amount drops out. Cost 400, last 500 and lever rate
// 10 give (0.0025 - 0.002) * 400 * 10 * 100 = 200 percent. The position's own direction is not
// looked at; the caller picks the long or short form.
std::wstring FuturesPosition::getLongProfitRateText(double last) const {
    if (!isPrice(priceCost) || !isPrice(last)) return kUnknownFigureText;
    const double a = rounded8(1 / priceCost), b = rounded8(1 / last);
    return withPercent(figureText((a - b) * priceCost * leverRate * 100, 2));
}

std::wstring FuturesPosition::getShortProfitRateText(double last) const {
    if (!isPrice(priceCost) || !isPrice(last)) return kUnknownFigureText;
    const double a = rounded8(1 / priceCost), b = rounded8(1 / last);
    return withPercent(figureText((b - a) * priceCost * leverRate * 100, 2));
}

// Solves for the price at which the loss uses up the margin except for a reserve `m`. The lever
// rate cancels out in `m`, leaving 1 percent (BTC) or 2 percent (LTC) of the value at cost. For
// 1000 USD held, both prices 400, lever rate 10 and bond 0.25, b is 0.00025 and m 0.000025: a long
// gives 1 / 0.002725, about 366.97, and a short 1 / 0.002275, about 439.56. More margin lowers the
// long's price and raises the short's.
double FuturesPosition::computeLiquidationPrice(int dir, double extra) const {
    const double held = static_cast<double>(amount) * unitAmount;
    if (!isDivisor(held) || !isPrice(priceAvg) || !isPrice(priceCost) || !(leverRate > 0) || !isKnown(leverRate))
        return notKnown();
    const double d = leverRate / (isBtc() ? 100.0 : 50.0);
    const double b = (bond + extra) / held;
    const double m = d / (leverRate * priceCost);
    const double denominator = dir == POSITION_SHORT ? 1 / priceAvg - b + m : b + 1 / priceAvg - m;
    // At or below zero the margin covers any move: there is no liquidation price.
    if (!isKnown(denominator) || denominator <= 1e-12) return notKnown();
    return 1 / denominator;
}

double FuturesPosition::getMaxReducibleMargin() const {
    const double required = static_cast<double>(amount) * unitAmount / (priceCost * leverRate);
    const double u = getUnrealisedProfitByCost();
    if (!isPrice(priceCost) || !(leverRate > 0) || !isKnown(leverRate) || !isKnown(required) || !isKnown(u) ||
        !isKnown(bond))
        return 0;
    double free = bond - required;
    // Only a loss counts; a profit does not free margin. With 1000 USD at cost 400 and lever rate
    // 10, 0.25 is required: a bond of 0.4 leaves 0.15, and a loss of 0.05 cuts that to 0.10.
    if (u < 0) free += u;
    return free > 0 ? free : 0;
}

void FuturesPosition::addBond(double x) {
    VELMOR_DCHECK_UI_THREAD();
    bond += x;
    bondText = figureText(bond, 4, Rounding::Up);
    // The bond already includes `x`, so the extra margin is 0 here; passing `x` would count it
    // twice.
    flatPrice = computeLiquidationPrice(direction, 0);
    // Only the shown value is converted. flatPrice itself stays in USD, as formatValueText
    // multiplies it by the rate again.
    const double shown = DisplaySettings::showCurrencyType() == 1 ? flatPrice * displayRate() : flatPrice;
    flatPriceText = flatText(shown, 3, 2);
    PropertyManager* settings = PropertyManager::getInstance();
    flatPriceSignText = (settings ? getDisplayCurrencySign(*settings) : std::wstring(L"$")) + flatPriceText;
}

// ---- display forms ----

void FuturesPosition::formatValueText(double last, int mode, const std::wstring& sign) {
    const bool btc = isBtc();
    const double rate = displayRate();
    // Cost and liquidation texts are rebuilt, and `sign` used, only on a change of mode; the last
    // price text below is refreshed on each call because the price moves.
    if (mode != currencyMode) {
        currencyMode = mode;
        std::wstring cost, flat;
        if (mode == 1) {
            cost = figureText(priceCost * rate, btc ? 1 : 2);
            flat = btc ? figureText(flatPrice * rate, 1) : figureText(flatPrice * rate, 2, Rounding::Up);
        } else {
            cost = figureText(priceCost, btc ? 2 : 3);
            flat = figureText(flatPrice, btc ? 2 : 3, direction == POSITION_LONG ? Rounding::Up : Rounding::Down);
        }
        costPriceSignText = sign + cost;
        flatPriceSignText = sign + flat;
    }
    lastPriceText = mode == 1 ? figureText(last * rate, btc ? 1 : 2) : figureText(last, btc ? 2 : 3);
}

void FuturesPosition::formatAmountText(const std::wstring& unitText, int mode) {
    // The same mode returns at once, so `unitText` takes effect only together with a mode change.
    if (mode == unitMode) return;
    unitMode = mode;
    if (mode != 1) {
        amountUnitText = amountText + unitText;
        availableUnitText = availableText + unitText;
        closeAmountText = availableText;
        return;
    }
    // Coins are contracts times face value over the open price, with the cost price for a long and
    // the average price for a short: 10 contracts of 100 USD at 400 are 2.5 coins. An unknown or
    // zero price leaves both amounts at 0 instead of dividing by it.
    const double price = direction == POSITION_LONG ? priceCost : priceAvg;
    double held = 0, closable = 0;
    if (isKnown(price) && std::fabs(price) >= 1e-7) {
        held = unitAmount * amount / price;
        closable = availableAmount * unitAmount / price;
    }
    const int decimals = isBtc() ? 2 : 1;
    const std::wstring closableText = figureText(closable, decimals, Rounding::Up);
    amountUnitText = figureText(held, decimals, Rounding::Up) + unitText;
    availableUnitText = closableText + unitText;
    // Carries the number without the unit, in the same mode as the other two texts.
    closeAmountText = closableText;
}

}  // namespace NData
}  // namespace Velmor
