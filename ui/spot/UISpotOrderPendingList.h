#pragma once
// The open plain (limit and market) spot orders of the current account for its frame's coin,
// at most twenty rows, with a cancel button per row. The spot model keeps the rows current:
// the order push inserts, updates and removes orders, and a cancel changes the order's cancel
// state, which the row's status cell shows ("撤销中...", "撤销失败", "撤销完成", or that the
// outcome is unknown).
//
// One click, one request: a row that is cancelling takes no second click (its status reads
// "撤销中..." and its button is disabled), and the model sends no second cancel of an order
// on its way. A refused cancel reads "撤销失败" for a second and then the row is cancellable
// again. A cancel whose answer is lost (or says nothing readable) may have gone through: the
// row says the outcome is unknown until the reloaded open orders (or a push) tell, and stays
// cancellable by a click. Nothing is ever resent by itself.
//
// Threading: UI thread only.

#include "core/Handler.h"
#include "ui/spot/UISpotOrderListBase.h"

class UISpotOrderPendingList : public UISpotOrderListBase {
public:
    static constexpr unsigned kRevertDelayMs = 1000;

    explicit UISpotOrderPendingList(const std::string& frameName);

    void Notify(TNotifyUI& msg) override;

protected:
    ~UISpotOrderPendingList() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUIPendingSpotOrderList"; }
    CDuiString GetSkinFile() override { return L"pending_spot_order_list.xml"; }

    void fillRow(const SpotOrder& order, int index) override;
    void reload() override;
    void showCancelState(const SpotOrder& order, int index) override;

private:
    enum Column { kCancelCell, kTypeCell, kStatusCell, kPriceCell, kAmountCell, kDealCell, kAvgCell, kUnsoldCell, kDateCell };

    // A second after a failed cancel: the record at `index` of `list` goes back from failed
    // to none (if it is still failed), so its row is cancellable again.
    void revertCancelFailed(int index, const std::shared_ptr<SpotOrderList>& list);

    // Only for the delayed revert: its calls outlive a hide and act on the list they hold.
    Velmor::OS::Handler revertHandler;
};
