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
    to.borrowInterest = from.lendInterest;
}

std::wstring cut(double value, int decimals) {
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
    valuationNote.clear();
    formatTexts();
}

void SpotAccount::formatTexts() {
    btcAvailableText = cut(btc.available, 4);
    btcFrozenText = cut(btc.frozen, 4);
    btcFutureMaxText = cut(btc.futureMaxBalance, 4);
    btcMaxText = cut(btc.maxBalance, 4);
    cashAvailableText = cut(cash.available, 2);
    cashFrozenText = cut(cash.frozen, 2);
    cashMaxText = cut(cash.maxBalance, 4);
    ltcAvailableText = cut(ltc.available, 4);
    ltcFrozenText = cut(ltc.frozen, 4);
    ltcFutureMaxText = cut(ltc.futureMaxBalance, 4);
    ltcMaxText = cut(ltc.maxBalance, 4);
    totalText = cut(total, 2);
    netText = cut(net, 2);
}

void SpotAccount::revalue(Rate btcRate, Rate ltcRate, Rate ethRate) {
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
    valuationNote = unpriced.empty() ? std::wstring() : unpriced + L"未计入估值";
    totalText = cut(total, 2);
    netText = cut(net, 2);
}

}  // namespace NData
}  // namespace Velmor
