#pragma once
// The order window of the futures market: the user picks normal or trail orders, enters
// price and amount in the matching edit pane and presses open long, open short, close long
// or close short. It shows the margin mode with the lever, the available margin, what can be
// opened, the contract's price limits and one message line; it follows the frame's contract,
// the current account, the account's futures data and positions, and the display settings.
//
// One press sends at most one order: while the window's order is on its way the four buttons
// are off and the message line says so, whichever form is shown; its outcome is said on the
// form shown when it ends, and an order whose answer was lost says that its outcome is
// unknown and is never sent again by itself. A closing order may close no more than the
// position's free amount. An account of another site, or one futures trading is not open
// to, sends nothing: the buttons are off and the message line says why.
//
// One window per main window: the main frame creates it hidden for "frame0" and shows it
// with showWindowAt while a futures contract is the frame's coin. It hides itself on its
// close button and on Escape, and joins the model lists only while shown.
//
// Ownership: made with `new` (create); deletes itself after its final message.
// Threading: UI thread only.

#include <memory>
#include <string>

#include "app/controls/OWindowImplBase.h"
#include "core/ListenerList.h"
#include "core/Task.h"
#include "futures/FuturesEditorBase.h"
#include "model/Account2Maps.h"
#include "model/AccountList.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"
#include "model/FuturesAccountList.h"

class UIFuturesTradeEdit;

class FuturesTradeWnd : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    static constexpr DWORD kLeverBorder = 0xFFE8E8E8;
    static constexpr DWORD kLeverBorderSelected = 0xFF1987DA;
    static constexpr int kNormalBaseHeight = 438;
    static constexpr int kTrailBaseHeight = 490;
    static constexpr int kNormalEditHeight = 88;
    static constexpr int kTrailEditHeight = 140;
    static constexpr int kRowHeight = 44;

    explicit FuturesTradeWnd(const std::string& frameName);

    // The window, created hidden as a top-most popup owned by `owner`.
    static FuturesTradeWnd* create(HWND owner, const std::string& frameName);
    // Moves the window to (x, y) with its present size and shows it.
    void showWindowAt(int x, int y);

    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    UIFuturesTradeEdit* getCurrentPane() const { return currentPane; }
    const std::shared_ptr<Velmor::NData::FuturesEditorBase>& getEditor() const { return editor; }
    const std::shared_ptr<Velmor::OS::Task>& getLastTask() const { return lastTask; }

protected:
    ~FuturesTradeWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorFuturesTradeWnd"; }
    CDuiString GetSkinFile() override { return L"futures_trade_wnd.xml"; }
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void subscribe();
    void unsubscribe();
    void leaveLastTask();
    bool orderOnItsWay() const;

    void refreshAll();
    void switchEditPane();
    void recolourLeverOptions();
    void applyContract();
    void applyDisplayCurrency();
    void applyContractDisplay();
    void refreshLabels();
    void updateCloseButtons();
    void updateAccountState();
    void updateMarginMode();
    void updateButtons();
    void updateAccountModeLabel();
    void updatePriceLimitLabels();
    void updateBondLabels();
    void updateAlert();
    void updateWindowHeight();

    void onEditorChanged(Velmor::NData::FuturesEditorBase::EEditorType code);
    void onOrderKindChanged(int kind);
    void onOrderBookClicked(const Velmor::NData::OrderBookClickedParams& params);
    void onFrameCoinChanged();
    void onTaskStateChanged(const Velmor::OS::Task& task);

    void placeOrder(const std::string& tradeType);
    void placeNormalOrder(const std::string& tradeType, const std::shared_ptr<Velmor::NData::Account>& account);
    void placeTrailOrder(const std::string& tradeType, const std::shared_ptr<Velmor::NData::Account>& account);
    // Contracts the position a closing order closes can still close.
    int closableContracts(const std::string& tradeType, const std::shared_ptr<Velmor::NData::Account>& account) const;
    bool isTrailSelected() const;
    bool frameShowsContract() const;

    std::shared_ptr<Velmor::NData::Frame> frame;
    UIFuturesTradeEdit* limitPane = nullptr;
    UIFuturesTradeEdit* trailPane = nullptr;
    UIFuturesTradeEdit* currentPane = nullptr;
    std::shared_ptr<Velmor::NData::FuturesEditorBase> editor;
    // The last order sent (kept after it ended), and the form it was sent from.
    std::shared_ptr<Velmor::OS::Task> lastTask;
    std::shared_ptr<Velmor::NData::FuturesEditorBase> lastTaskEditor;
    int baseHeight = kNormalBaseHeight;
    // Why the current account may not trade here (another site's account, futures not open
    // to it); empty while it may.
    std::wstring accountRefusal;

    Velmor::NData::Frame::OrderBookListeners::Callback orderBookCallback;
    Velmor::NData::Frame::FrameCallback coinCallback;
    Velmor::NData::FuturesAccountList::IndexListeners::Callback futuresAccountsCallback;
    Velmor::NData::Account2FuturesPositionList::KeyCallback positionsCallback;
    std::function<void(const std::string&)> settingsCallback;
    std::function<void(int)> propertyCallback;
    Velmor::NData::AccountList::IndexListeners::Callback accountCallback;
    std::function<void(int)> kindCallback;
    Velmor::NData::FuturesEditorBase::Listeners::Callback editorCallback;
    Velmor::OS::Task::Callback taskCallback;

    CControlUI* accountMode = nullptr;
    CControlUI* bond = nullptr;
    CControlUI* canOpen = nullptr;
    CControlUI* leverLayout = nullptr;
    COptionUI* ten = nullptr;
    COptionUI* twenty = nullptr;
    CComboUI* type = nullptr;
    CContainerUI* editLayout = nullptr;
    CControlUI* alert = nullptr;
    CControlUI* openLong = nullptr;
    CControlUI* openShort = nullptr;
    CControlUI* closeLayout = nullptr;
    CControlUI* closeLong = nullptr;
    CControlUI* closeShort = nullptr;
    CControlUI* priceLimitLayout = nullptr;
    CControlUI* maxPrice = nullptr;
    CControlUI* minPrice = nullptr;
};
