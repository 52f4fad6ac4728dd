#pragma once
// What the two plain futures order lists share (UIFuturesOrderPendingList for the open
// orders, UIFuturesOrderHistoryList for the finished ones): the orders of the current account
// for the contract family (BTC or LTC) of the frame's coin, at most 20 in the model's order,
// redrawn from the list's change signals; prices and amounts in the chosen display forms; the
// detail window of a partly or fully filled order.
//
// The panes send no request themselves but the loads the manager starts when asked for the
// list. Rows keep the order's ids as text, never the record: a push or a reload that replaces
// the records while a row is hovered or clicked leaves nothing dangling.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "app/controls/OWindowImplBase.h"
#include "futures/FuturesOrderList.h"
#include "model/AccountList.h"
#include "model/CoinList.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"
#include "ui/spot/OrderListRows.h"

class UIEntrustDetailWnd;

class UIFuturesOrderListBase : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    void Notify(TNotifyUI& msg) override;

    const std::shared_ptr<Velmor::NData::FuturesOrderList>& getOrders() const { return orders; }
    const OrderListRows& getRows() const { return rows; }
    // The detail window opened last, while it is open (it deletes itself when closed).
    UIEntrustDetailWnd* getLastDetailWindow() const;

protected:
    enum Column {
        kFuture, kLever, kCreateDate, kType, kAmount, kPrice, kDealAmount, kAvgPrice, kNinth, kFee, kStatus,
        kOperate, kEntrust,
    };

    UIFuturesOrderListBase(const std::string& frameName, bool pending);
    ~UIFuturesOrderListBase() override;

    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // The stored list of (account, coin), with a new load of it.
    virtual std::shared_ptr<Velmor::NData::FuturesOrderList> requestOrders(const std::string& coin) = 0;
    virtual void onShown() = 0;
    // A record's cancel state changed (the list's replaced signal).
    virtual void onOrderReplaced(int) {}
    // The action cell and the status colour of a row.
    virtual void fillActions(int row, const Velmor::NData::FuturesOrder& order, bool detailOffered) = 0;
    virtual void onClick(TNotifyUI& msg) = 0;

    void takeAccountAndCoin();
    void refreshOrders(bool force);
    void refreshRows();
    void fillRow(int row, Velmor::NData::FuturesOrder& order);
    void subscribeModels();
    void unsubscribeModels();
    void openDetail(const std::wstring& ids);
    // "order id;contract id" of a row's buttons.
    static std::wstring idsOf(const Velmor::NData::FuturesOrder& order);
    int operateWidth() const;

    std::shared_ptr<Velmor::NData::Frame> frame;
    std::shared_ptr<Velmor::NData::Account> account;
    std::string coinText;
    std::shared_ptr<Velmor::NData::FuturesOrderList> orders;
    OrderListRows rows;
    const bool pending;
    UIEntrustDetailWnd* lastDetail = nullptr;  // valid while lastDetailWindow is a window
    HWND lastDetailWindow = nullptr;
    CControlUI* operateHeader = nullptr;

private:
    void onCurrencyTypeChanged();
    void onContractTypeChanged();

    Velmor::NData::FuturesOrderList::IndexListeners::Callback onAdded;
    Velmor::NData::FuturesOrderList::IndexListeners::Callback onReplaced;
    Velmor::NData::FuturesOrderList::IndexListeners::Callback onRemoved;
    Velmor::NData::FuturesOrderList::ClearListeners::Callback onCleared;
    Velmor::NData::AccountList::IndexListeners::Callback onAccountSelected;
    Velmor::NData::Frame::FrameCallback onFrameChanged;
    Velmor::NData::CoinList::IndexListeners::Callback onCoinListChanged;
    std::function<void(int)> onPropertyChanged;
};
