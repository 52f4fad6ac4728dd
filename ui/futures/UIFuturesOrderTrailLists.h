#pragma once
// What the two futures trail-order lists share (UIFuturesOrderTrailPendingList for the open
// trail orders, UIFuturesOrderTrailHistoryList for the finished ones): the trail orders of
// the current account for the contract family (BTC or LTC) of the frame's coin, at most 20,
// with prices in the chosen display currency. There is no push for trail orders: while shown
// the panes reload their list every few seconds (a chain of delayed calls on their own
// Handler, stopped when hidden). Rows keep the order's ids as text, never the record.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "app/controls/OWindowImplBase.h"
#include "futures/FuturesTrailOrder.h"
#include "futures/FuturesTrailOrderManagers.h"
#include "model/AccountList.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"
#include "ui/spot/OrderListRows.h"

class UIFuturesTrailListBase : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    static constexpr unsigned kFirstLoadMs = 10;

    void Notify(TNotifyUI& msg) override;

    const std::shared_ptr<Velmor::NData::FuturesTrailOrderList>& getOrders() const { return orders; }
    const OrderListRows& getRows() const { return rows; }

protected:
    UIFuturesTrailListBase(const std::string& frameName, bool pending, unsigned periodMs);
    ~UIFuturesTrailListBase() override;

    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    virtual Velmor::NData::FuturesTrailOrderManagerBase& manager() = 0;
    virtual Velmor::NData::TrailOrderMap& map() = 0;
    // Writes the row's cells from the record (prices already worked out).
    virtual void fillCells(int row, const Velmor::NData::FuturesTrailOrder& order, const std::wstring& triggerPrice,
                           const std::wstring& realPrice, DWORD typeColour) = 0;
    virtual void onClick(TNotifyUI&) {}
    virtual void onOrderReplaced(int) {}

    void refreshOrders();
    void refreshRows();
    void subscribeModels();
    void unsubscribeModels();
    void onPeriodicReload();
    std::wstring priceText(double usd) const;

    std::shared_ptr<Velmor::NData::Frame> frame;
    std::shared_ptr<Velmor::NData::Account> account;
    std::string coinName;
    std::shared_ptr<Velmor::NData::FuturesTrailOrderList> orders;
    OrderListRows rows;
    const bool pending;
    const unsigned periodMs;

private:
    // The map the pane follows while subscribed (the typed part's map()).
    Velmor::NData::TrailOrderMap* subscribedMap = nullptr;
    Velmor::NData::AccountList::IndexListeners::Callback onAccountSelected;
    Velmor::NData::Frame::FrameCallback onFrameChanged;
    Velmor::NData::TrailOrderMap::KeyCallback onMapChanged;
    std::function<void(int)> onPropertyChanged;
    Velmor::NData::FuturesTrailOrderList::IndexListeners::Callback onReplaced;
};

// The open trail orders, cancelled with each row's "btn_action"; reloaded every 3 s.
class UIFuturesOrderTrailPendingList : public UIFuturesTrailListBase {
public:
    static constexpr unsigned kPeriodMs = 3000;
    explicit UIFuturesOrderTrailPendingList(const std::string& frameName);

protected:
    ~UIFuturesOrderTrailPendingList() override;
    LPCTSTR GetWindowClassName() const override { return L"UIFuturesOrderTrailPendingList"; }
    CDuiString GetSkinFile() override { return L"futures_order_trail_pending_list.xml"; }
    Velmor::NData::FuturesTrailOrderManagerBase& manager() override;
    Velmor::NData::TrailOrderMap& map() override;
    void fillCells(int row, const Velmor::NData::FuturesTrailOrder& order, const std::wstring& triggerPrice,
                   const std::wstring& realPrice, DWORD typeColour) override;
    void onClick(TNotifyUI& msg) override;
    void onOrderReplaced(int index) override;

private:
    // The row's action button: the order's id, and its caption or cancel state.
    void writeAction(int row, const Velmor::NData::FuturesTrailOrder& order);
};

// The finished trail orders with what they were filled at; reloaded every 10 s.
class UIFuturesOrderTrailHistoryList : public UIFuturesTrailListBase {
public:
    static constexpr unsigned kPeriodMs = 10000;
    explicit UIFuturesOrderTrailHistoryList(const std::string& frameName);

protected:
    ~UIFuturesOrderTrailHistoryList() override;
    LPCTSTR GetWindowClassName() const override { return L"UIFuturesOrderTrailHistoryList"; }
    CDuiString GetSkinFile() override { return L"futures_order_trail_history_list.xml"; }
    Velmor::NData::FuturesTrailOrderManagerBase& manager() override;
    Velmor::NData::TrailOrderMap& map() override;
    void fillCells(int row, const Velmor::NData::FuturesTrailOrder& order, const std::wstring& triggerPrice,
                   const std::wstring& realPrice, DWORD typeColour) override;
};
