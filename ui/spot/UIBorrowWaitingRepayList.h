#pragma once
// The borrows of the chosen currency that are lent out and await repayment, page 0 of the
// loan management window. A borrow's row expands into the lend orders that filled it (one
// expansion at a time); the borrow as a whole, or one lend order, is repaid through the
// repay window, and a lend order's repayments open the repay record window. After a
// repayment the page corrects its rows itself: a whole borrow repaid goes; a lend order
// repaid in part shows what is left (never below 0), one repaid in full goes, and with it
// the borrow when nothing of it is left.
//
// A repayment result is applied only to the row it was opened from: when the rows were
// rebuilt meanwhile, the page asks the manager again instead of guessing.
//
// Threading: UI thread only.

#include <memory>
#include <string>
#include <vector>

#include "core/ListenerList.h"
#include "spot/BorrowDetail.h"
#include "ui/spot/UIBorrowListBase.h"

class UIBorrowWaitingRepayList : public UIBorrowListBase {
public:
    explicit UIBorrowWaitingRepayList(const std::string& frameName);

    void Notify(TNotifyUI& msg) override;

    // The expansion, for tests.
    bool isExpanded() const { return expanded; }
    int getExpandedRow() const { return expandedRow; }
    const std::vector<int>& getDetailRows() const { return detailRows; }

    // The repay window reports a repayment of `amount` (the text it sent).
    void onRepayResult(const std::string& amount);

protected:
    ~UIBorrowWaitingRepayList() override;
    void prepareShown() override;
    void reload() override;
    void resetHidden() override;
    void onMapChanged() override;
    void fillRow(CListContainerElementUI* row, const Velmor::NData::Borrow& borrow) override;
    void unsubscribeModels() override;

private:
    void toggleDetails(CControlUI* control);
    void onDetailsLoaded();
    void collapseDetails(int row);
    void removeDetailRows();
    void addDetailRow(int index, const Velmor::NData::BorrowDetail* detail);
    void openRepayWindow(CControlUI* control);
    void openRepayRecordWindow(CControlUI* control);
    void applyPartialRepay(double amount);
    // The row's "oprate" arrow: up while expanded.
    void setArrow(int row, bool up);
    void forgetExpansion();
    void removeRow(int index);

    std::shared_ptr<Velmor::NData::BorrowDetailList> detailList;
    std::string expandedBorrowId;
    std::wstring actorText = L"用户";
    int expandedRow = -1;
    std::vector<int> detailRows;
    bool expanded = false;
    int repayRow = -1;
    std::string repayKind;
    std::wstring repayMark;  // the user data of the control the repay window was opened from
    std::function<void()> detailsCallback;
    Velmor::OS::Subscription repaidSubscription;
};
