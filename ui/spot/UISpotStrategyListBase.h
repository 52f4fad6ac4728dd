#pragma once
// The life every strategy order pane shares (trigger, trail, iceberg, TWAP and OCO; open and
// finished orders): while it is shown it asks its manager for the page of the current
// account and its frame's spot coin every period, binds the stored list the manager keeps for
// that pair, redraws its rows whenever the manager says the pair's list changed, and (open
// orders) cancels one order per row and shows the cancel in the row.
//
//   shown    "正在加载数据" and a first load 10 ms later; then one load per period
//   loaded   the rows of the bound list ("暂无数据" when it is empty, or when the account's
//            site is not the coin's, or the coin is a contract)
//   hidden   no subscription, no bound list, no load pending; the rows keep what they showed
//
// Most panes subscribe to the models only once a list is bound and take the account at each
// load; the iceberg panes take the account and the coin and subscribe when they are shown
// (subscribeOnShow).
//
// A cancel: the row reads "撤销中..." (its button disabled) while the model's cancel runs,
// disappears when it succeeded, reads "撤销失败" when it was refused, and the pane asks for
// the page again at once; the next periodic load redraws the row from its record, so it can
// be cancelled again by a click. A cancel whose answer is lost (or says nothing readable) may
// have gone through: the row says the outcome is unknown until the page asked for again shows
// the order gone or still open, and stays cancellable by a click. Nothing is resent by itself.
//
// An account that stops being current leaves nothing behind: the pane unbinds and says
// "暂无数据".
//
// Threading: UI thread only.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/controls/OWindowImplBase.h"
#include "core/Handler.h"
#include "model/Account.h"
#include "model/AccountList.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"
#include "ui/spot/OrderListRows.h"

namespace Velmor {
namespace NData {
class Coin;
}
}  // namespace Velmor

// What tells one strategy pane from another, besides its model types and rows.
struct SpotStrategyListParams {
    // The usual pane: open orders reload every 3000 ms and cancel with "button_cancel",
    // finished ones reload every 10000 ms; cancels show in the status cell.
    explicit SpotStrategyListParams(bool pending)
        : reloadPeriodMs(pending ? 3000 : 10000),
          pending(pending),
          button(pending ? L"button_cancel" : nullptr),
          cancelStateCell(L"label_status") {}

    const wchar_t* className = nullptr;
    const wchar_t* skinFile = nullptr;
    const wchar_t* itemLayout = nullptr;
    std::vector<OrderListColumn> columns;
    unsigned reloadPeriodMs;
    // Open orders: the pane cancels and shows cancel states.
    bool pending;
    // The button that cancels ("button_cancel", "btn_action"), or that only selects and
    // clears the selection again ("button_operate" of a history pane); null for none.
    const wchar_t* button;
    // The cell that shows a cancel state ("label_status", or the trail pane's "btn_action").
    const wchar_t* cancelStateCell;
    // The iceberg panes: account, coin and subscriptions taken when shown.
    bool subscribeOnShow = false;
};

class UISpotStrategyListBase : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    static constexpr unsigned kFirstLoadDelayMs = 10;

    const std::shared_ptr<Velmor::NData::Account>& getAccount() const { return account; }
    const std::string& getCoinName() const { return coinName; }
    OrderListRows& getRows() { return rows; }
    unsigned getReloadPeriod() const { return params.reloadPeriodMs; }

    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;

protected:
    // frameName: the frame whose coin the pane follows; an unknown frame throws.
    UISpotStrategyListBase(const std::string& frameName, SpotStrategyListParams params);
    ~UISpotStrategyListBase() override;

    LPCTSTR GetWindowClassName() const override { return params.className; }
    CDuiString GetSkinFile() override { return params.skinFile; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // ---- the model side, supplied by UISpotStrategyList ----
    // The manager's list of (coin name, account), a load started; true when it is not the
    // list bound now (it is then bound, unsubscribed from the old one first).
    virtual bool requestAndBind() = 0;
    // The stored list of the pair bound (the manager's getOrders).
    virtual void bindStored() = 0;
    virtual void dropBound() = 0;
    virtual bool hasBound() const = 0;
    virtual int boundSize() const = 0;
    virtual int cancelStateAt(int index) const = 0;
    virtual const std::wstring& statusTextAt(int index) const = 0;
    // The map's change list and the bound list's replaced list.
    virtual void listenToMap(bool on) = 0;
    virtual void listenToBound(bool on) = 0;
    // The pending manager's cancel of the order with that id text.
    virtual void cancelOrder(const std::wstring& idText) = 0;
    // Writes record `index` of the bound list into row `row`.
    virtual void fillBoundRow(int row, int index) = 0;

    // ---- what the model side calls back ----
    // The manager replaced the content of a stored list (of any pair).
    void onOrdersChanged();
    // Record `index` of the bound list changed its cancel state.
    void onOrderReplaced(int index);

    // Signs of the rows: "￥" (U+FFE5) for an account of "cn", "$" otherwise; the coin's sign.
    std::wstring currencySign() const;
    std::wstring coinSign() const;

    void refreshRows();
    // What the cancel-state cell of record `index` reads without a cancel: its status, or the
    // action button's caption where the button shows the state.
    std::wstring idleStateText(int index) const;
    // Whether the order the row shows had its cancel fail since the last periodic load.
    bool failedCancelAt(int row);

    SpotStrategyListParams params;
    OrderListRows rows;
    std::shared_ptr<Velmor::NData::Frame> frame;
    std::shared_ptr<Velmor::NData::Account> account;
    std::string coinName;

private:
    void onShown();
    void onHidden();
    void periodicReload();
    void stopReload();
    void loadOrders();
    void subscribeModels();
    void unsubscribeModels();
    void onAccountSelected();
    void onFrameChanged(Velmor::NData::Frame& frame);
    void unbindAccount();
    void setCoinName(const Velmor::NData::Coin& coin);

    Velmor::NData::AccountList::IndexListeners::Callback accountCallback;
    Velmor::NData::Frame::FrameCallback frameCallback;
    // The periodic load only: stopping it must cancel nothing else.
    Velmor::OS::Handler reloadHandler;
    bool shown = false;
    // The orders (by id text) whose cancel failed since the last periodic load: they read
    // "failed" until then, even through the reload the failure asks for at once, whose records
    // would otherwise redraw the row with its plain status.
    std::set<std::wstring> failedCancels;
};
