// The futures account manager's valuation: the current account's unrealised profits and
// held margin follow the prices, and the figures that need positions.

#include "futures/FuturesAccountManager.h"
#include "futures/FuturesNumbers.h"
#include "futures/FuturesPositionManager.h"
#include "model/AccountList.h"
#include "model/AccountSettingsManager.h"
#include "model/CoinList.h"
#include "model/FrameManager.h"
#include "model/FuturesAccountList.h"
#include "model/TickerList.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

namespace {

// Answers 0 when there is no ticker list yet or no ticker of that key. contractMargin must test
// the result with isPrice before dividing by it.
double lastPriceOf(const std::string& coinKey) {
    TickerList* tickers = TickerList::peekInstance();
    if (!tickers) return 0;
    const std::shared_ptr<Ticker> t = tickers->find(coinKey);
    return t ? t->last : 0;
}

// Margin held by a contract's positions of the list at the contract's last price.
double contractMargin(const FuturesPositionList& positions, const std::string& contractCoinKey,
                      const std::string& contractId) {
    // Long and short amounts are added, not netted: 3 long and 2 short contracts hold margin for
    // 5.
    const int64_t held = positions.sumLongAmount(contractId) + positions.sumShortAmount(contractId);
    const int unit = positions.getUnitAmountOf(contractId);
    const int lever = positions.getLeverRateOf(contractId);
    // This has to come before the price is looked at. A contract without positions then holds 0
    // even when it has no ticker, instead of putting notKnown() into the sum of
    // recomputeKeepDeposit. It also keeps a lever rate of 0 out of the divisor.
    if (lever == 0 || held == 0) return 0;
    const double last = lastPriceOf(contractCoinKey);
    // Without a price the margin of a held contract is not known.
    if (!isPrice(last)) return notKnown();
    // 10 contracts of unit 100 at lever rate 20 and a last price of 500 hold 10 * 100 / (20 * 500)
    // = 0.1. The casts keep the arithmetic in floating point.
    return static_cast<double>(held) * unit / (static_cast<double>(lever) * last);
}

// A null contractId sums the whole list, as the cross figure needs; otherwise only that contract's
// positions count, as a fixed row needs.
double unrealisedProfit(const FuturesPositionList& positions, const std::string* contractId) {
    double sum = 0;
    for (const auto& p : positions.positions())
        if (!contractId || p->contractId == *contractId) sum += p->getUnrealisedProfitByAvg();
    return sum;
}

}  // namespace

void FuturesAccountManager::onCurrentAccountChanged(int index) {
    VELMOR_DCHECK_UI_THREAD();
    // A negative index means that no account is current, so there is nothing left to value.
    if (index < 0) {
        tickers_.reset();
        return;
    }
    // A switch from one account to another keeps the subscription, because onTickersChanged looks
    // up the current account anew at each call.
    if (tickers_.active()) return;
    // The callback holds a bare `this`, so the subscription must not outlive the manager; it is
    // kept in a member for that reason.
    tickers_ = TickerList::getInstance()->replaced.subscribe(
        [this](Util::List<std::shared_ptr<Ticker>>*, const int& i) { onTickersChanged(i); });
}

void FuturesAccountManager::onTickersChanged(int index) {
    VELMOR_DCHECK_UI_THREAD();
    // Only a ticker of the currency of the main frame's contract moves its figures.
    FrameManager* frames = FrameManager::peekInstance();
    TickerList* tickers = TickerList::peekInstance();
    if (!frames || !tickers || !frames->frames.containsKey("frame0")) return;
    if (index < 0 || index >= tickers->size()) return;
    CoinList& coins = *CoinList::getInstance();
    const std::shared_ptr<Coin> frameCoin = coins.find(frames->frames.get("frame0")->getCoinKey());
    const std::shared_ptr<Coin> tickerCoin = coins.find(tickers->get(index)->getName());
    // The two coins need only agree in isBtc, so a ticker of another contract of the same currency
    // also passes. Being a futures contract is asked of the frame's coin alone.
    if (!frameCoin || !tickerCoin || frameCoin->isBtc() != tickerCoin->isBtc() || frameCoin->kind != COIN_FUTURES)
        return;
    AccountList& accounts = *AccountList::getInstance();
    if (accounts.getCurrentIndex() < 0) return;
    const std::shared_ptr<Account> current = accounts.getCurrent();
    const std::shared_ptr<FuturesAccount> record = stored(current);
    // stored is used instead of getFuturesAccount so that a price change does not start a load for
    // an account without a record. Leaving here also matters for recomputeKeepDeposit, which does
    // call getFuturesAccount.
    if (!record) return;
    recomputeUnrealisedProfits(current, *record);
    // Both coins, whichever ticker moved.
    recomputeKeepDeposit("BTC", current);
    recomputeKeepDeposit("LTC", current);
    // Told once, after all figures are in the record: the two recompute methods write to it
    // without telling anyone, so a listener never reads half of an update.
    notifyChanged(current);
}

// Writes into the given record only; telling the listeners is left to the caller.
void FuturesAccountManager::recomputeUnrealisedProfits(const std::shared_ptr<Account>& account,
                                                       FuturesAccount& futuresAccount) {
    VELMOR_DCHECK_UI_THREAD();
    FuturesPositionManager& positions = *FuturesPositionManager::getInstance();
    CoinList& coins = *CoinList::getInstance();
    for (const bool isBtc : {true, false}) {
        const std::shared_ptr<FuturesPositionList> list = positions.getPositions(isBtc ? "BTC" : "LTC", account);
        FuturesCoinFunds& funds = futuresAccount.funds(isBtc);
        // Each fixed row gets the profit of its own contract. A row whose contract the coin list
        // does not know keeps its last value.
        for (FixedContractRow& row : funds.fixed.contracts)
            if (coins.findByContractId(row.contractId)) row.unprofit = unrealisedProfit(*list, &row.contractId);
        funds.cross.profitUnreal = unrealisedProfit(*list, nullptr);
    }
}

double FuturesAccountManager::recomputeKeepDeposit(const std::string& coin, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return 0;
    // Any coin other than "BTC" is valued as LTC.
    const bool isBtc = coin == "BTC";
    const std::shared_ptr<FuturesPositionList> list = FuturesPositionManager::getInstance()->getPositions(coin, account);
    CoinList& coins = *CoinList::getInstance();
    double sum = 0;
    // The loop goes over the coin list, not the positions, because the margin needs the coin's key
    // for the price and its contractId for the positions.
    for (int i = 0; i < coins.size(); ++i) {
        const std::shared_ptr<Coin> c = coins.get(i);
        if (c->kind != COIN_FUTURES || c->isBtc() != isBtc) continue;
        sum += contractMargin(*list, c->getKey(), c->contractId);
    }
    // The pointer is null while no source is attached, and an attached std::function may itself be
    // empty; calling an empty one would throw.
    if (pendingBond_ && *pendingBond_) sum += (*pendingBond_)(coin, account);
    // For an account without a record this makes one and may start its load, so this method is not
    // a pure calculation.
    if (const std::shared_ptr<FuturesAccount> record = getFuturesAccount(account))
        record->funds(isBtc).cross.keepDeposit = sum;
    return sum;
}

double FuturesAccountManager::getContractMargin(const std::string& contractCoinKey, const std::string& contractId,
                                                const std::string& coin, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    // coin chooses the position list, contractId the positions within it, and contractCoinKey the
    // ticker that prices them.
    return contractMargin(*FuturesPositionManager::getInstance()->getPositions(coin, account), contractCoinKey,
                          contractId);
}

double FuturesAccountManager::getFreeMargin(const std::string& coin, const std::string& contractId,
                                            const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    const std::shared_ptr<FuturesAccount> record = getFuturesAccount(account);
    // A null account also ends here, which is what makes account->getName() below possible.
    if (!record) return notKnown();
    // The margin mode of the account the contract is held in.
    const bool cross = AccountSettingsManager::getInstance()->getSettings(account->getName())->futuresMarginMode == 1;
    return record->getFreeMargin(coin == "BTC", contractId, cross);
}

double FuturesAccountManager::getEstimatedLiquidationPrice(const std::string& coin,
                                                           const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return notKnown();
    // Brings the cross keepDeposit up to the present prices before the record is asked for its
    // estimate.
    recomputeKeepDeposit(coin, account);
    FuturesPositionManager& positions = *FuturesPositionManager::getInstance();
    const FuturesPositionManager::Summary s = positions.summarizePositions(coin, account);
    const double realised = positions.getRealisedProfit(coin, account);
    const std::shared_ptr<FuturesAccount> record = getFuturesAccount(account);
    if (!record) return notKnown();
    return record->estimateLiquidationPrice(coin == "BTC", s.longContracts, s.shortContracts, s.netPerPrice, realised);
}

}  // namespace NData
}  // namespace Velmor
