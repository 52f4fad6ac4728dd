/*
 * Fills one set of push callbacks and hooks the push client up to the data models. The callbacks
 * written here capture nothing and look their manager up again at each delivery, so the set can
 * outlive both the managers and this object. The constructor builds the set, the start-up steps
 * hand it to the site and account connection maps, and the attach methods then connect the
 * managers to the push side. Two flags remember which attachments were begun, and the destructor
 * undoes only those.
 */
#include "tasks/PushWiring.h"

#include <memory>

#include "futures/FuturesAccountManager.h"
#include "futures/FuturesEstimatedPriceList.h"
#include "futures/FuturesIndicesList.h"
#include "futures/FuturesOrder.h"
#include "futures/FuturesOrderHistoryManager.h"
#include "futures/FuturesOrderPendingManager.h"
#include "futures/FuturesPositionList.h"
#include "futures/FuturesPositionManager.h"
#include "platform/win32/ThreadCheck.h"
#include "model/AccountManager.h"
#include "model/OrderBookManager.h"
#include "model/TradeHistoryManager.h"
#include "push/AccountSioClientMap.h"
#include "push/ExchangeSioClientMap.h"
#include "push/PushServices.h"
#include "spot/SpotAccountManager.h"
#include "spot/SpotOrderPendingManager.h"
#include "spot/BorrowAccountManager.h"

namespace Velmor {
namespace TASK {

namespace {

using NData::Account;
using Record = SIO::PushTargets::Record;

// Null for an empty record or one of another type; otherwise the result shares ownership with the
// record it was cast from.
std::shared_ptr<NData::FuturesOrder> futuresOrder(const Record& r) {
    return std::dynamic_pointer_cast<NData::FuturesOrder>(r);
}

std::shared_ptr<const SIO::PushTargets> makeTargets() {
    using namespace NData;
    // Filled through a mutable reference, then returned as a pointer to const, so nobody who
    // receives the set can swap a callback while the push thread is reading it.
    auto targets = std::make_shared<SIO::PushTargets>();
    SIO::PushTargets& t = *targets;

    // Spot: open orders in and out of the account's list, balances reloaded.
    SpotOrderPendingManager::putPushDeliveries(t);
    t.requestSpotAccount = [](const std::shared_ptr<Account>& account) {
        if (auto* m = SpotAccountManager::peekInstance()) m->requestSpotAccount(account);
    };

    // Lending: a balance push reloads what that account may borrow.
    t.requestBorrowAccount = [](const std::shared_ptr<Account>& account) {
        if (auto* m = BorrowAccountManager::peekInstance()) m->requestBorrowAccount(account);
    };

    // Futures account and its settings, for the account whose connection delivered them.
    t.requestFuturesAccount = [](const std::shared_ptr<Account>& account) {
        // The account is checked here because its name is read on the spot; the neighbouring
        // callbacks only hand the pointer on.
        if (auto* m = FuturesAccountManager::peekInstance(); m && account) m->onFuturesAccountPushed(account->getName());
    };
    t.setAutoConvert = [](int flag, const std::shared_ptr<Account>& account) {
        if (auto* m = FuturesAccountManager::peekInstance()) m->setAutoConvert(flag, account);
    };
    t.setLeverRate = [](int coinIndex, int rate, const std::shared_ptr<Account>& account) {
        if (auto* m = FuturesAccountManager::peekInstance()) m->setLeverRate(coinIndex, rate, account);
    };
    t.setBondType = [](int bondType, const std::shared_ptr<Account>& account) {
        if (auto* m = FuturesAccountManager::peekInstance()) m->setBondType(bondType, account);
    };

    // Positions: decoded on the push thread, merged on the UI thread.
    t.positionsDecoder = [](const rapidjson::Value& payload, bool isBtc, int bondType) -> Record {
        // Runs off the UI thread, so it must stay a pure conversion of the payload and touch no
        // manager.
        return FuturesPositionList::decodePush(payload, isBtc, bondType);
    };
    t.onPositionPushed = [](const Record& positions, const std::string& accountKey, bool isBtc) {
        // The record travels between the threads as a base type. If it is empty or not a position
        // list, the cast gives null and the delivery is dropped before the manager sees it.
        auto list = std::dynamic_pointer_cast<FuturesPositionList>(positions);
        if (auto* m = FuturesPositionManager::peekInstance(); m && list) m->onPositionPushed(list, accountKey, isBtc);
    };
    t.onChangeBondPushed = [](const std::shared_ptr<Account>& account, const std::string& coin,
                              const std::string& positionKey, double amount) {
        if (auto* m = FuturesPositionManager::peekInstance()) m->onChangeBondPushed(account, coin, positionKey, amount);
    };

    // Orders: decoded on the push thread, moved between the open list and the history on
    // the UI thread.
    t.orderDecoder = [](const rapidjson::Value& payload) {
        SIO::FuturesOrderDecode d;
        // Only the order is set; the rest of the decode result stays as constructed.
        d.order = FuturesOrder::decodePush(payload);
        return d;
    };
    t.onFuturesOrderPushed = [](const std::string& accountKey, bool isBtc, const Record& r) {
        applyFuturesOrderPush(accountKey, isBtc, futuresOrder(r));
    };

    // Index and estimated delivery prices.
    t.updateFuturesIndex = [](bool isBtc, double value) {
        if (auto* l = FuturesIndicesList::peekInstance()) l->update(isBtc, value);
    };
    t.updateFuturesEstimatedPrice = [](bool isBtc, double value) {
        if (auto* l = FuturesEstimatedPriceList::peekInstance()) l->update(isBtc, value);
    };
    return targets;
}

}  // namespace

PushWiring::PushWiring() : targets_(makeTargets()) {}

PushWiring::~PushWiring() {
    // Looked up without creating, since the account manager may already be gone when the wiring is
    // destroyed.
    if (auto* accounts = NData::AccountManager::peekInstance(); accounts && servicesAttached_)
        SIO::detachAccountPushServices(*accounts);
    // Without this flag, managers that were never given channels would be asked to detach them.
    if (!channelsAttached_) return;
    if (auto* books = NData::OrderBookManager::peekInstance()) books->detachChannels();
    if (auto* histories = NData::TradeHistoryManager::peekInstance()) histories->detachChannels();
}

// The steps capture this object, so it must stay alive and in place until the start-up sequence
// has run them.
std::vector<PushWiring::Step> PushWiring::steps() {
    using NData::DataModelStep;
    // The sites' connections start connecting as soon as the site and coin lists exist; the
    // books and trade histories made later subscribe their channels through them.
    return {
        {DataModelStep::ExchangeSioClientMap, [this] { createSiteConnections(); }},
        {DataModelStep::AccountSioClientMap, [this] { createAccountConnections(); }},
    };
}

void PushWiring::createSiteConnections() {
    VELMOR_DCHECK_UI_THREAD();
    if (auto* sites = SIO::ExchangeSioClientMap::getInstance()) sites->build(targets_);
}

void PushWiring::createAccountConnections() {
    VELMOR_DCHECK_UI_THREAD();
    if (auto* accounts = SIO::AccountSioClientMap::getInstance()) accounts->attach(targets_);
}

void PushWiring::attachServices() {
    attachAccountServices();
    attachMarketChannels();
}

void PushWiring::attachAccountServices() {
    VELMOR_DCHECK_UI_THREAD();
    if (NData::AccountManager* accounts = NData::AccountManager::getInstance()) {
        // Set before the call, so that an attachment that stops halfway is still taken back by the
        // destructor.
        servicesAttached_ = true;
        SIO::attachAccountPushServices(*accounts);
    }
}

void PushWiring::attachMarketChannels() {
    VELMOR_DCHECK_UI_THREAD();
    // The site map is only looked up, never made here: createSiteConnections has to come first, or
    // no channel is attached and the flag stays false.
    if (SIO::ExchangeSioClientMap* sites = SIO::ExchangeSioClientMap::peekInstance()) {
        channelsAttached_ = true;
        if (auto* books = NData::OrderBookManager::getInstance()) books->attachChannels(*sites);
        if (auto* histories = NData::TradeHistoryManager::getInstance()) histories->attachChannels(*sites);
    }
}

}  // namespace TASK
}  // namespace Velmor
