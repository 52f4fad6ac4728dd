/*
 * Turns the assets reply into balances per currency, a valuation and display texts. copyFrom takes
 * total and net from the reply; revalue later replaces both with sums made from the stored
 * balances and the given prices, and rebuilds only the two valuation texts because the balances
 * are untouched.
 */
#include "spot/SpotAccount.h"

#include "core/StringUtil.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotAccount);

namespace {

void copyGroup(const API::CurrencyBalances& from, CurrencyBalances& to) {
    to.available = from.tradeAvailable;
    to.frozen = from.tradeFrozen;
    to.borrowed = from.tradeBorrowed;
    to.lendingAvailable = from.lendAvailable;
    to.lendingFrozen = from.lendFrozen;
    to.lent = from.lendLent;
    to.futureMaxBalance = from.futureMaxBalance;
    to.maxBalance = from.maxBalance;
    // The interest counts as a debt: owed() adds it to the borrowed amount.
    to.borrowInterest = from.lendInterest;
}

std::wstring truncatedText(double value, int decimals) {
    // Cutting keeps a positive balance from showing larger than it is: 1.23789 at 2 decimals gives
    // 1.23.
    return Util::doubleToWStringTruncated(value, decimals, false);
}

}  // namespace

void SpotAccount::copyFrom(const API::AccountAssets& assets) {
    copyGroup(assets.cash, cash);
    copyGroup(assets.btc, btc);
    copyGroup(assets.ltc, ltc);
    copyGroup(assets.eth, eth);
    total = assets.total;
    net = assets.net;
    // The note describes a sum made by revalue, which the reply's own total has just replaced.
    valuationNote.clear();
    formatTexts();
}

void SpotAccount::formatTexts() {
    btcAvailableText = truncatedText(btc.available, 4);
    btcFrozenText = truncatedText(btc.frozen, 4);
    btcFutureMaxText = truncatedText(btc.futureMaxBalance, 4);
    btcMaxText = truncatedText(btc.maxBalance, 4);
    cashAvailableText = truncatedText(cash.available, 2);
    cashFrozenText = truncatedText(cash.frozen, 2);
    cashMaxText = truncatedText(cash.maxBalance, 4);
    ltcAvailableText = truncatedText(ltc.available, 4);
    ltcFrozenText = truncatedText(ltc.frozen, 4);
    ltcFutureMaxText = truncatedText(ltc.futureMaxBalance, 4);
    ltcMaxText = truncatedText(ltc.maxBalance, 4);
    totalText = truncatedText(total, 2);
    netText = truncatedText(net, 2);
}

void SpotAccount::revalue(Rate btcRate, Rate ltcRate, Rate ethRate) {
    // With 1000 cash held, 200 owed, and 2 BTC held, 0.5 owed at a price of 400, total is 1000 +
    // 800 = 1800 and net is 800 + 600 = 1400.
    double sumHeld = cash.held();
    double sumNet = cash.held() - cash.owed();
    std::wstring unpriced;
    const auto add = [&](const CurrencyBalances& c, Rate rate, const wchar_t* name) {
        if (rate.known) {
            sumHeld += c.held() * rate.value;
            sumNet += (c.held() - c.owed()) * rate.value;
        } else if (c.held() != 0 || c.owed() != 0) {
            // Counting coins as units of cash would show a wrong valuation; leave them out
            // and say so.
            if (!unpriced.empty()) unpriced += L"、";
            unpriced += name;
        }
    };
    add(btc, btcRate, L"BTC");
    add(ltc, ltcRate, L"LTC");
    add(eth, ethRate, L"ETH");
    total = sumHeld;
    net = sumNet;
    // With BTC and ETH unpriced the note reads "BTC、ETH未计入估值", meaning they are not counted in the
    // valuation.
    valuationNote = unpriced.empty() ? std::wstring() : unpriced + L"未计入估值";
    totalText = truncatedText(total, 2);
    netText = truncatedText(net, 2);
}

}  // namespace NData
}  // namespace Velmor
