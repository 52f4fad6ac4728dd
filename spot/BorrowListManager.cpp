/*
 * Finds or makes the borrow list of an account and currency, starts its load and later refills it.
 * The same list object stays in use: a result empties it and adds the loaded borrows, so a pointer
 * returned earlier shows the new content. Derived managers supply the map, the status and the
 * factory. A null account yields null and starts nothing.
 */
#include "spot/BorrowListManager.h"

#include "platform/win32/ThreadCheck.h"
#include "spot/LendCurrency.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(BorrowListManager);

std::shared_ptr<BorrowList> BorrowListManager::request(int currency, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return nullptr;
    BorrowListMap& map = getMap();
    const std::string key = lendAccountKey(account, currency);
    std::shared_ptr<BorrowList> list;
    if (map.containsKey(key)) {
        list = map.get(key);
    } else {
        list = std::make_shared<BorrowList>();
        map.put(key, list);
    }
    // The member pointer picks one factory out of the shared set, so the derived managers differ
    // in data and not in code. When that factory is empty the list is still returned, just without
    // a load.
    const auto& factory = lendingTasks().*factory_;
    if (account->isLoggedIn() && factory) {
        API::BorrowRecordParam param;
        param.site = account->getFirstNamePart();
        param.symbol = lendWireSymbol(currency);
        param.status = status_;
        param.currentPage = "1";
        startLendingTask(factory(param, account));
    }
    return list;
}

std::shared_ptr<BorrowList> BorrowListManager::getBorrows(int currency, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return nullptr;
    BorrowListMap& map = getMap();
    const std::string key = lendAccountKey(account, currency);
    if (map.containsKey(key)) return map.get(key);
    return request(currency, account);
}

void BorrowListManager::onBorrowsLoaded(const std::shared_ptr<BorrowList>& loaded, int currency,
                                        const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    // When the map has no list under this key, getBorrows goes through request, which stores an
    // empty one and may start a further load.
    std::shared_ptr<BorrowList> stored = getBorrows(currency, account);
    if (!stored) return;
    // Emptied before loaded is tested, so a null result leaves an empty list and still notifies.
    stored->clear();
    if (loaded && loaded.get() != stored.get())
        for (int i = 0; i < loaded->size(); ++i) stored->add(loaded->get(i));
    notifyChanged(lendAccountKey(account, currency));
}

void BorrowListManager::clearBorrows(int currency, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    std::shared_ptr<BorrowList> stored = getBorrows(currency, account);
    if (!stored) return;
    stored->clear();
    notifyChanged(lendAccountKey(account, currency));
}

void BorrowListManager::notifyChanged(const std::string& key) {
    BorrowListMap& map = getMap();
    map.replaced.notify(&map, key);
}

}  // namespace NData
}  // namespace Velmor
