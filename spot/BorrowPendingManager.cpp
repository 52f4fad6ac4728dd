/*
 * Carries a cancel from the user's action to its outcome on the list of borrows not lent yet.
 * cancelBorrow marks the matching borrow and starts the task; the outcome comes in through
 * onCancelResult or onCancelOutcomeUnknown, which look the borrow up again by id. A changed mark
 * is announced on the list with the row's index, a removal on the map with the list's key.
 */
#include "spot/BorrowPendingManager.h"

#include "core/StringUtil.h"
#include "platform/win32/ThreadCheck.h"
#include "spot/BorrowHistoryManager.h"
#include "spot/LendCurrency.h"
#include "spot/SpotCancelState.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(BorrowHistoryManager);
VELMOR_DEFINE_CLASS_ID(BorrowPendingManager);

namespace {

// Compares the narrow id, while cancelBorrow matches the wide idText. Gives the first match, or -1
// when there is none.
int indexOfId(const BorrowList& list, const std::string& id) {
    for (int i = 0; i < list.size(); ++i)
        if (list.get(i)->id == id) return i;
    return -1;
}

}  // namespace

void BorrowPendingManager::cancelBorrow(int currency, const std::wstring& ispreText, const std::wstring& idText,
                                        const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return;
    std::shared_ptr<BorrowList> list = getBorrows(currency, account);
    for (int i = 0; list && i < list->size(); ++i) {
        if (list->get(i)->idText() == idText) {
            // Marked before the task starts, so that the outcome overwrites this state and not the
            // other way round.
            list->get(i)->cancelState = kCancelRunning;
            list->replaced.notify(list.get(), i);
            break;
        }
    }
    const auto& factory = lendingTasks().borrowCancel;
    if (!factory) return;
    API::BorrowCancelParam param;
    param.site = account->getFirstNamePart();
    param.id = Util::wideToAnsi(idText);
    param.ispre = Util::wideToAnsi(ispreText);
    startLendingTask(factory(currency, param, account));
}

void BorrowPendingManager::onCancelResult(int currency, const std::string& id, bool success,
                                          const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (success)
        removeBorrow(currency, id, account);
    else
        markCancelState(currency, id, kCancelFailed, account);
}

void BorrowPendingManager::onCancelOutcomeUnknown(int currency, const std::string& id,
                                                  const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    markCancelState(currency, id, kCancelUnknown, account);
}

void BorrowPendingManager::markCancelState(int currency, const std::string& id, int state,
                                           const std::shared_ptr<Account>& account) {
    std::shared_ptr<BorrowList> list = getBorrows(currency, account);
    if (!list) return;
    // Searched anew because a load may have replaced the content while the cancel ran. For a
    // borrow no longer listed nothing changes and nothing is notified.
    const int index = indexOfId(*list, id);
    if (index < 0) return;
    list->get(index)->cancelState = state;
    list->replaced.notify(list.get(), index);
}

void BorrowPendingManager::removeBorrow(int currency, const std::string& id, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    std::shared_ptr<BorrowList> list = getBorrows(currency, account);
    if (!list) return;
    const int index = indexOfId(*list, id);
    if (index < 0) return;
    list->removeAt(index);
    // Removal moves the later rows up by one, so a single index would not describe the change; the
    // list is announced by its key instead.
    notifyChanged(lendAccountKey(account, currency));
}

}  // namespace NData
}  // namespace Velmor
