#pragma once
// The finished borrows (cancelled or repaid) of each account and currency.
//
// Threading: UI thread only.

#include "core/Singleton.h"
#include "spot/BorrowListManager.h"

namespace Velmor {
namespace NData {

class BorrowHistoryManager : public BorrowListManager, public OS::Singleton<BorrowHistoryManager> {
    VELMOR_CLASS_ID(BorrowHistoryManager, BorrowListManager)
public:
    BorrowHistoryManager() : BorrowListManager("2", &LendingTaskFactories::borrowHistory) {}
    BorrowListMap& getMap() const override { return *Account2BorrowHistoryList::getInstance(); }
};

}  // namespace NData
}  // namespace Velmor
