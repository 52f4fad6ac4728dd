/*
 * Connects the push layer to the futures and lending models by filling the hooks of the one
 * PushTargets object. Decoders turn a JSON payload into a record on the push thread; the delivery
 * hooks later receive that record on the UI thread and hand it to a manager or list. The push
 * layer sees just the general Record type, so the hooks cast back to the concrete class. Most
 * hooks look their target up with peekInstance() at delivery time, so a push that finds no target
 * is dropped and does not create one.
 */
#include "tasks/PushDeliveries.h"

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
#include "push/PushTargets.h"
#include "spot/BorrowAccountManager.h"

namespace Velmor {
namespace TASK {

namespace {

using NData::Account;
using Record = SIO::PushTargets::Record;

// Gives null when the record is null or holds something other than a futures order.
std::shared_ptr<NData::FuturesOrder> futuresOrder(const Record& r) {
    return std::dynamic_pointer_cast<NData::FuturesOrder>(r);
}

}  // namespace

// The hooks capture nothing: they keep no manager alive and need no removal when one is destroyed.
// Calling this again assigns the same hooks once more.
void installPushDeliveries() {
    VELMOR_DCHECK_UI_THREAD();
    using namespace NData;
    SIO::PushTargets& t = SIO::PushTargets::get();

    // Lending: a balance push reloads what that account may borrow.
    t.requestBorrowAccount = [](const std::shared_ptr<Account>& account) {
        if (auto* m = BorrowAccountManager::peekInstance()) m->requestBorrowAccount(account);
    };

    // Futures account and its settings, for the account whose connection delivered them.
    t.requestFuturesAccount = [](const std::shared_ptr<Account>& account) {
        // The account is tested here because its name is read on the spot; the manager is told the
        // name, not the account object.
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
    t.setPositionsDecoder([](const rapidjson::Value& payload, bool isBtc, int bondType) -> Record {
        return FuturesPositionList::decodePush(payload, isBtc, bondType);
    });
    t.onPositionPushed = [](const Record& positions, const std::string& accountKey, bool isBtc) {
        // A record of another type casts to null and is dropped by the test below. The account is
        // identified by its key string here, unlike in the bond hook, which gets the account
        // itself.
        auto list = std::dynamic_pointer_cast<FuturesPositionList>(positions);
        if (auto* m = FuturesPositionManager::peekInstance(); m && list) m->onPositionPushed(list, accountKey, isBtc);
    };
    t.onChangeBondPushed = [](const std::shared_ptr<Account>& account, const std::string& coin,
                              const std::string& positionKey, double amount) {
        if (auto* m = FuturesPositionManager::peekInstance()) m->onChangeBondPushed(account, coin, positionKey, amount);
    };

    // Orders: decoded on the push thread, moved between the open list and the history on
    // the UI thread.
    t.setOrderDecoder([](const rapidjson::Value& payload) {
        // Only the order field is filled in; the rest of the struct keeps its initial values.
        SIO::FuturesOrderDecode d;
        d.order = FuturesOrder::decodePush(payload);
        return d;
    });
    // No manager is looked up here, because one order can concern both the open list and the
    // history; applyFuturesOrderPush() takes the key, the coin flag and the order.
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
}

}  // namespace TASK
}  // namespace Velmor
