#pragma once
// The positions of the current account for the contract family (BTC or LTC) of the frame's
// coin, one row per position side, behind the "hold" node of the futures trade tree. Profit,
// profit rate and prices follow every ticker; each row closes the typed amount at the typed
// price ("sell"), closes the whole free amount at market ("sell_all"), or opens the margin
// window of a fixed-margin position ("btn_bond"). Below the list, in cross margin, the
// estimated liquidation price of the whole account.
//
// Rows keep the position's key text, never a pointer to the position: a push or a reload that
// removes a position while its row is hovered or clicked leaves nothing dangling, and a click
// finds the position anew by its key. One click closes once: a row's buttons are off while
// its close runs, and a close whose answer was lost says that its outcome is unknown.
//
// Threading: UI thread only.

#include <map>
#include <memory>
#include <string>

#include "app/controls/OWindowImplBase.h"
#include "core/Task.h"
#include "futures/FuturesPositionList.h"
#include "model/Account2Maps.h"
#include "model/AccountList.h"
#include "model/AccountSettingsManager.h"
#include "model/CoinList.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"
#include "model/TickerList.h"
#include "ui/spot/OrderListRows.h"

class UIFuturesHoldPositionList : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    explicit UIFuturesHoldPositionList(const std::string& frameName);

    void Notify(TNotifyUI& msg) override;

    const std::shared_ptr<Velmor::NData::FuturesPositionList>& getPositions() const { return positions; }
    const OrderListRows& getRows() const { return rows; }
    int getMarginDisplay() const { return marginDisplay; }

protected:
    ~UIFuturesHoldPositionList() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUIFuturesHoldPositionList"; }
    CDuiString GetSkinFile() override { return L"futures_hold_position_list.xml"; }
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void onShown();
    void onHidden();
    void refreshPositions(bool force);
    void rebuildRows();
    void fillRow(int index, Velmor::NData::FuturesPosition& position);
    void updateRowProfit(Velmor::NData::FuturesPosition& position, int index);
    void onCurrencyTypeChanged();
    void onContractTypeChanged();
    void onTickerChanged();
    void onAccountSelected();
    void updateCrossLiquidationLabel(const std::string& coin, const std::wstring& sign, int showCurrencyType);
    void subscribeModels();
    void unsubscribeModels();
    void releaseEditFocus();
    void recomputeMarginDisplay();
    void showMarginColumns();
    void closePosition(CControlUI* sender);
    void closeWholePosition(const std::string& key);
    void openBondWindow(const std::string& key);
    void startClose(const std::string& key, const std::shared_ptr<Velmor::OS::Task>& task);
    void onCloseEnded(const std::string& key, const Velmor::OS::Task& task);
    void showCloseAlert(const std::wstring& text);
    // The frame's coin when it is a contract of the account's site; null otherwise.
    std::shared_ptr<Velmor::NData::Coin> frameContract() const;
    std::string coinWord() const;
    std::wstring coinSign() const;
    double lastPriceOf(const Velmor::NData::FuturesPosition& position) const;
    int rowCount() const;

    std::shared_ptr<Velmor::NData::Frame> frame;
    std::shared_ptr<Velmor::NData::Account> account;
    std::string coinText;
    std::shared_ptr<Velmor::NData::FuturesPositionList> positions;
    int marginDisplay = 1;  // 1 fixed-margin columns, 2 cross-margin columns
    OrderListRows rows;
    // The close running for each position key; its row's buttons are off meanwhile.
    std::map<std::string, std::shared_ptr<Velmor::OS::Task>> closing;
    Velmor::OS::Task::Callback closeCallback;

    Velmor::NData::AccountList::IndexListeners::Callback onAccountSelectedCallback;
    Velmor::NData::Frame::FrameCallback onFrameChanged;
    Velmor::NData::FuturesPositionList::IndexListeners::Callback onPositionAdded;
    Velmor::NData::FuturesPositionList::IndexListeners::Callback onPositionReplaced;
    Velmor::NData::FuturesPositionList::IndexListeners::Callback onPositionRemoved;
    Velmor::NData::FuturesPositionList::ClearListeners::Callback onPositionsCleared;
    Velmor::NData::AccountSettingsManager::Listeners::Callback onAccountSettingsChanged;
    Velmor::NData::TickerList::IndexListeners::Callback onTickerChangedCallback;
    std::function<void(int)> onPropertyChanged;
    Velmor::NData::CoinList::IndexListeners::Callback onCoinListChanged;
    Velmor::NData::Account2FuturesPositionList::KeyCallback onPositionMapChanged;

    CControlUI* crossForcePrice = nullptr;
    CControlUI* closeAlert = nullptr;
    CControlUI* leverHeader = nullptr;
    CControlUI* forcePriceHeader = nullptr;
    CControlUI* futureHeader = nullptr;
};
