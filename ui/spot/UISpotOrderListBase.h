#pragma once
// Base pane of the two plain (limit and market) spot order lists of the trade panel: the open
// orders (UISpotOrderPendingList) and the finished ones (UISpotOrderHistoryList). While it is
// shown it binds itself to the current account and to its frame's spot coin, binds that
// pair's SpotOrderList of the spot model, and follows the list's notifications to redraw its
// rows (OrderListRows): an added or removed order redraws every row (a removal after the
// model has finished it), a replaced one rewrites that row's state cell, a cleared list says
// "暂无数据".
//
// Hidden, it holds no subscription, no account and no model list; its rows keep what they
// showed until it is shown again, which rebinds and redraws at once.
//
// An account that stops being current (logged out, or the trade panel closed) leaves no rows
// behind: the list unbinds and says "暂无数据", so it never shows or acts for an account that
// is gone.
//
// Threading: UI thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/OWindowImplBase.h"
#include "model/Account.h"
#include "model/AccountList.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"
#include "rest/requests/SpotOrder.h"
#include "ui/spot/OrderListRows.h"

namespace Velmor {
namespace NData {
class SpotOrderManagerBase;
}  // namespace NData
}  // namespace Velmor

class UISpotOrderListBase : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    using SpotOrder = Velmor::NData::SpotOrder;
    using SpotOrderList = Velmor::NData::SpotOrderList;

    // frameName: the frame whose coin the list follows ("frame0"); an unknown frame throws.
    UISpotOrderListBase(const std::string& frameName, const wchar_t* itemLayout, std::vector<OrderListColumn> columns);

    // What is bound now (tests and the benchmarks read them).
    const std::shared_ptr<Velmor::NData::Account>& getAccount() const { return account; }
    const std::shared_ptr<SpotOrderList>& getOrderList() const { return orderList; }
    const std::string& getCoinKey() const { return coinKey; }
    OrderListRows& getRows() { return rows; }

protected:
    ~UISpotOrderListBase() override;

    LPCTSTR GetWindowClassName() const override { return L"VelmorUISpotOrderListBase"; }
    CDuiString GetSkinFile() override { return L"empty.xml"; }
    // Hiding also clears the list's selection.
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

public:
    void InitWindow() override { initRows(); }
    // Losing the focus clears the list's selection.
    void Notify(TNotifyUI& msg) override;

protected:
    // Looks the list and its header items up and adds the alert row (from InitWindow).
    virtual void initRows();
    // Writes one order into row `index`.
    virtual void fillRow(const SpotOrder& order, int index) = 0;
    // Binds the model list of (account, coin key) and redraws.
    virtual void reload() = 0;
    // The model reports that record `index` changed in place.
    virtual void showCancelState(const SpotOrder& order, int index) {}

    void refreshRows();
    void showNoData() { rows.showNoData(); }
    void setHeaderDragable(bool dragable) { rows.setHeaderDragable(dragable); }
    void subscribeOrderList();
    void unsubscribeOrderList();

    // The reload both lists share: nothing without an account; "暂无数据" when the account's
    // site is not the coin's or the coin is a contract (the bound list stays); otherwise the
    // manager's list of the pair, rebound and redrawn when `always` or when it is another
    // object than the one bound.
    void reloadFrom(Velmor::NData::SpotOrderManagerBase& manager, bool always);
    // The coin name ("BTC", "LTC") of the coin key.
    std::string coinName() const;
    // The type cell's colour by the order's type code: buy ("buy", "buy_market", or "1" of a
    // pushed order), sell ("sell", "sell_market", "2"), or anything else.
    static DWORD typeColour(const std::wstring& type);

    OrderListRows rows;
    std::shared_ptr<Velmor::NData::Account> account;
    // The frame's spot coin ("cn.BTC"); empty until the first show.
    std::string coinKey;
    std::shared_ptr<SpotOrderList> orderList;
    std::shared_ptr<Velmor::NData::Frame> frame;

private:
    using IndexCallback = SpotOrderList::IndexListeners::Callback;
    using ClearCallback = SpotOrderList::ClearListeners::Callback;
    using SelectionCallback = Velmor::NData::AccountList::IndexListeners::Callback;

    void onShown();
    void onHidden();
    void onAccountChanged();
    void onFrameChanged(Velmor::NData::Frame& frame);
    void onOrdersAdded();
    void onOrderReplaced(int index);
    void onOrderRemoved();
    void onOrdersCleared();
    // No account is current any more: nothing of the last one may stay on screen.
    void unbindAccount();

    SelectionCallback accountCallback;
    Velmor::NData::Frame::FrameCallback frameCallback;
    IndexCallback addedCallback;
    IndexCallback replacedCallback;
    IndexCallback removedCallback;
    ClearCallback clearedCallback;
    bool shown = false;
};
