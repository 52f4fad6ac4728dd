#pragma once
// The borrows of the chosen currency not (fully) lent yet, page 1 of the loan management
// window and the one it shows first, with a cancel action per borrow. Besides the manager's
// map it listens to the shown list itself, so a cancel on its way reads "撤销中..." in the
// borrow's status cell; a refused cancel reads "撤销失败" and the page loads the borrows
// again, so what stays on screen is the exchange's word. A cancel whose answer is lost (or
// says nothing readable) may have gone through: the cell says the outcome is unknown until
// the borrows loaded again show it gone or still waiting, and the borrow can be cancelled
// again by a click; nothing is resent by itself.
//
// One click cancels once: a borrow whose status reads a cancel text starts nothing. The page
// acts for the account that was current when it was made, and only while that account is
// still logged in and current.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "ui/spot/UIBorrowListBase.h"

class UIBorrowUnLendList : public UIBorrowListBase {
public:
    explicit UIBorrowUnLendList(const std::string& frameName);

    void Notify(TNotifyUI& msg) override;

protected:
    ~UIBorrowUnLendList() override;
    void prepareShown() override;
    void reload() override;
    void onMapChanged() override;
    void fillRow(CListContainerElementUI* row, const Velmor::NData::Borrow& borrow) override;
    bool clearsSelectionOnKillFocus() const override { return false; }
    void unsubscribeModels() override;

private:
    using ListCallback = Velmor::NData::BorrowList::IndexListeners::Callback;

    void onPendingListReplaced(int index);
    void cancelOrder(CControlUI* control);

    ListCallback pendingListCallback;
    std::shared_ptr<Velmor::NData::BorrowList> subscribedList;
};
