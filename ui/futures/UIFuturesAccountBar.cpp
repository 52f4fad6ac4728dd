/*
 * Builds the futures strip of the account bar and keeps it in step with the current account.
 * DoInit finds the controls, makes the summary bar for the present margin mode and then
 * subscribes. From there on listeners refresh the figures or, on a change of mode, replace the
 * summary bar. Both paths end in summaryChanged, which asks the host for a new layout through
 * onNeedsLayout, and fitInto then places the figures on the first or the second line. Clicks
 * arrive through Notify and open a popup or start a task.
 */
#include "ui/futures/UIFuturesAccountBar.h"

#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "futures/FuturesAccount.h"
#include "futures/FuturesAccountManager.h"
#include "model/Account.h"
#include "model/Coin.h"
#include "model/CoinList.h"
#include "tasks/FuturesAccountTasks.h"
#include "ui/futures/FuturesTransferWnd.h"
#include "ui/futures/FuturesWindowSupport.h"
#include "ui/futures/UIFuturesAccountCrossBar.h"
#include "ui/futures/UIFuturesAccountFixedBar.h"
#include "ui/futures/UILeverageList.h"
#include "ui/futures/UIMarginModeList.h"
#include "ui/spot/ControlWidth.h"

using namespace Velmor;

namespace {
const DWORD kFuturesPopupStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
}  // namespace

// The bar works on the frame named "frame0". The callbacks are members because the destructor
// removes them by the same addresses that DoInit adds.
UIFuturesAccountBar::UIFuturesAccountBar(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UIAccountContainer(owner, paintManager), frame(FuturesUi::frameOf("frame0")) {
    // The key is an account name. A new mode for the current account needs another summary bar,
    // and the refresh after the rebuild fills in its figures, since a new bar has only looked up
    // its controls. A change for another account just refreshes the present bar.
    onMarginModeChanged = [this](const std::string& key) {
        std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
        if (!account) return;
        if (key == account->getName()) rebuildSummaryBar();
        if (summaryBar) summaryBar->refresh();
        summaryChanged();
    };
    onFuturesAccountsChanged = [this](Util::List<std::shared_ptr<NData::FuturesAccount>>*, const int&) {
        if (!summaryBar || !FuturesUi::currentAccount()) return;
        summaryBar->refresh();
        summaryChanged();
    };
    onAutoMarginChanged = [this](const std::string& key) {
        std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
        if (account && key == account->getName()) updateAutoConvertButton();
    };
    // Listens to the same list as onFuturesAccountsChanged but does not ask for a summary bar, so
    // the lever text is brought up to date even while there is none.
    onLeverRatesChanged = [this](Util::List<std::shared_ptr<NData::FuturesAccount>>*, const int&) {
        if (FuturesUi::currentAccount()) updateLeverageText();
    };
}

UIFuturesAccountBar::~UIFuturesAccountBar() {
    // The singletons are peeked at and may be null, hence the checks. Without the removal their
    // listener lists would keep pointers into a destroyed bar.
    if (auto* settings = NData::AccountSettingsManager::peekInstance()) {
        settings->marginModeChanged.remove(&onMarginModeChanged);
        settings->autoMarginChanged.remove(&onAutoMarginChanged);
    }
    if (auto* accounts = NData::FuturesAccountList::peekInstance()) {
        accounts->replaced.remove(&onFuturesAccountsChanged);
        accounts->replaced.remove(&onLeverRatesChanged);
    }
}

// Searches only below this bar. The result is null without a paint manager or when the layout has
// no control of that name, so the users of the stored pointers test them.
CControlUI* UIFuturesAccountBar::find(const wchar_t* name) {
    return paintManager ? paintManager->FindSubControlByName(this, name) : nullptr;
}

void UIFuturesAccountBar::DoInit() {
    buildLayout(L"futures_account_bar.xml");
    subAccountLayout = dynamic_cast<CContainerUI*>(find(L"sub_account_layout"));
    marginModeSelector = find(L"margin_mode_selector");
    leverage = find(L"leverage");
    leverLayout = find(L"leve_layout");
    autoConvert = dynamic_cast<CButtonUI*>(find(L"auto_convert"));
    fund = find(L"fund");
    // Set only when the control pointers are filled in: Notify ignores messages while this is
    // false.
    active = true;
    rebuildSummaryBar();
    updateAutoConvertButton();
    // A change of the futures accounts refreshes the summary before the lever text.
    NData::AccountSettingsManager* settings = NData::AccountSettingsManager::getInstance();
    settings->marginModeChanged.add(&onMarginModeChanged);
    NData::FuturesAccountList::getInstance()->replaced.add(&onFuturesAccountsChanged);
    settings->autoMarginChanged.add(&onAutoMarginChanged);
    NData::FuturesAccountList::getInstance()->replaced.add(&onLeverRatesChanged);
    // Comes after the subscriptions, so that a replacement in the list that follows from it
    // reaches the callbacks.
    NData::FuturesAccountManager::getInstance()->refreshCurrentAccount();
}

void UIFuturesAccountBar::refresh() {
    if (summaryBar) summaryBar->refresh();
    summaryChanged();
}

void UIFuturesAccountBar::summaryChanged() {
    if (onNeedsLayout) onNeedsLayout();
}

// Decides where the figures stand and returns true when they are on the given second line. Without
// a line to fall back on they stay beside the buttons, whether they fit or not.
bool UIFuturesAccountBar::fitInto(int room, CContainerUI* line) {
    if (!summaryBar || !subAccountLayout) return false;
    auto* row = static_cast<CContainerUI*>(subAccountLayout->GetParent());
    const int gap = row ? row->GetChildPadding() : 0;
    // What the strip needs on one line: its buttons with the figures between them, and the
    // figures no wider than their place there allows.
    const int figures = neededWidth(summaryBar);
    // The strip's width includes the layout of the figures only while that is visible, so the
    // layout and one gap are taken off only then. With 785 for the strip, 400 for the layout and a
    // gap of 5, the buttons need 380.
    const int buttons = neededWidth(this) - (subAccountLayout->IsVisible() ? neededWidth(subAccountLayout) + gap : 0);
    const bool onSecondLine = summaryBar->GetParent() != subAccountLayout;
    // With buttons of 380, a gap of 5 and figures of 400 the sum is 785, which fits a room of 800
    // while the figures are on the first line. From the second line the test adds 21 and gets 806,
    // so they stay there until the room reaches 806.
    const int spare = onSecondLine ? kSpareToComeBack : 0;
    const bool fits = figures <= subAccountLayout->GetMaxWidth() && buttons + gap + figures + spare <= room;
    if (!line || fits) {
        if (onSecondLine) moveSummaryBar(subAccountLayout);
        subAccountLayout->SetVisible(true);
        secondLine = nullptr;
        return false;
    }
    moveSummaryBar(line);
    // The buttons close up to the lever on the first line.
    subAccountLayout->SetVisible(false);
    secondLine = line;
    return true;
}

// Moves the one bar object instead of making another. The true passed to Remove keeps the control
// alive for the Add that follows.
void UIFuturesAccountBar::moveSummaryBar(CContainerUI* to) {
    if (summaryBar->GetParent() == to) return;
    if (auto* from = static_cast<CContainerUI*>(summaryBar->GetParent())) from->Remove(summaryBar, true);
    to->Add(summaryBar);
}

// Replaces the summary bar with the kind the current account's mode asks for; with no account it
// is the cross-margin kind.
void UIFuturesAccountBar::rebuildSummaryBar() {
    if (!subAccountLayout) return;
    // The old summary bar goes, from whichever line it is on.
    if (summaryBar && secondLine) secondLine->Remove(summaryBar);
    subAccountLayout->RemoveAll();
    summaryBar = nullptr;
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    const int mode = account ? NData::AccountSettingsManager::getInstance()->getSettings(account->getName())->futuresMarginMode
                             : NData::BOND_CROSS;
    if (mode == NData::BOND_FIXED) {
        if (marginModeSelector) marginModeSelector->SetText(L"逐仓");
        summaryBar = new UIFuturesAccountFixedBar(owner, paintManager);
        // fitInto reads this limit back as the widest the figures may be beside the buttons: 500
        // here, 650 in cross margin.
        subAccountLayout->SetMaxWidth(500);
        if (leverLayout) leverLayout->SetVisible(false);
    } else {
        if (marginModeSelector) marginModeSelector->SetText(L"全仓");
        summaryBar = new UIFuturesAccountCrossBar(owner, paintManager);
        subAccountLayout->SetMaxWidth(650);
        if (leverLayout) leverLayout->SetVisible(true);
        updateLeverageText();
    }
    // On the line the figures were on; the account bar moves them when they fit another.
    if (secondLine) secondLine->Add(summaryBar);
    else subAccountLayout->Add(summaryBar);
    summaryChanged();
}

// In fixed margin the text is left alone, as rebuildSummaryBar has hidden the lever's layout.
// While the coin or the account's funds cannot be found, the earlier text stays.
void UIFuturesAccountBar::updateLeverageText() {
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    if (!account || frame->getCoinKey().empty() || !leverage) return;
    if (NData::AccountSettingsManager::getInstance()->getSettings(account->getName())->futuresMarginMode == NData::BOND_FIXED)
        return;
    std::shared_ptr<NData::Coin> coin = NData::CoinList::getInstance()->find(frame->getCoinKey());
    std::shared_ptr<NData::FuturesAccount> funds = NData::FuturesAccountManager::getInstance()->getFuturesAccount(account);
    if (!coin || !funds) return;
    leverage->SetText((Util::intToWString(funds->funds(coin->isBtc()).leverRate) + L"倍杠杆").c_str());
}

void UIFuturesAccountBar::updateAutoConvertButton() {
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    if (!account || !autoConvert) return;
    // A value other than 1 counts as off. The value 1 gives vq_autoMon_normal.png and
    // vq_autoMon_hot.png; source and destination are both 40 by 16, so the picture is not scaled.
    const bool on = NData::AccountSettingsManager::getInstance()->getSettings(account->getName())->futuresAutoMargin == 1;
    const wchar_t* state = on ? L"on" : L"off";
    const std::wstring normal = std::wstring(L"file='vq_autoM") + state + L"_normal.png' source='0,0,40,16' dest='92,2,132,18'";
    const std::wstring hot = std::wstring(L"file='vq_autoM") + state + L"_hot.png' source='0,0,40,16' dest='92,2,132,18'";
    autoConvert->SetBkImage(normal.c_str());
    autoConvert->SetHotImage(hot.c_str());
}

void UIFuturesAccountBar::Notify(TNotifyUI& msg) {
    if (!active) return;
    // The summary bar gets the message ahead of the click filter, because the fixed-margin bar
    // waits for mouseenter.
    if (summaryBar) summaryBar->Notify(msg);
    if (msg.sType != L"click" || !msg.pSender) return;
    if (msg.pSender == marginModeSelector) openDropDown(false, marginModeSelector);
    else if (msg.pSender == autoConvert) toggleAutoConvert();
    else if (msg.pSender == leverage) openDropDown(true, leverage);
    else if (msg.pSender == fund) openTransferWindow();
}

void UIFuturesAccountBar::openDropDown(bool leverageList, CControlUI* under) {
    if (!owner || !under) return;
    HWND ownerWindow = owner->GetHWND();
    RECT rc{};
    ::GetWindowRect(ownerWindow, &rc);
    OWindowImplBase* list = leverageList ? static_cast<OWindowImplBase*>(new UILeverageList())
                                         : static_cast<OWindowImplBase*>(new UIMarginModeList());
    HWND h = list->Create(ownerWindow, leverageList ? L"LeverageListWnd" : L"MarginModeListWnd", kFuturesPopupStyle,
                          WS_EX_TOPMOST, 2, 20, 800, 200);
    if (!h) return;
    // The size is read back from the created window and kept by the move, which only sets the
    // position: the owner's left edge plus the control's left, at the owner's top.
    RECT size{};
    ::GetWindowRect(h, &size);
    ::MoveWindow(h, rc.left + under->GetPos().left, rc.top, size.right - size.left, size.bottom - size.top, TRUE);
    list->ShowWindow(true, true);
}

void UIFuturesAccountBar::openTransferWindow() {
    if (!owner) return;
    auto* transfer = new FuturesTransferWnd("frame0");
    // The frame is notified only once the window exists; otherwise a failed creation would hide
    // the order windows with no transfer window to bring them back.
    if (!transfer->Create(owner->GetHWND(), L"FuturesTransferWnd", kFuturesPopupStyle, WS_EX_TOOLWINDOW, 0, 0, 380, 380))
        return;
    // The main frame hides its floating order windows until the transfer window is gone.
    frame->popupOpened.notify(*frame);
    transfer->CenterWindow();
    transfer->postShowModal();
}

void UIFuturesAccountBar::toggleAutoConvert() {
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    if (!account) return;
    API::AutoConvertParam params;
    params.site = "com";
    // The click asks for the opposite of the present setting; the switch's picture changes
    // only when the settings report the new value.
    params.flag = NData::AccountSettingsManager::getInstance()->getSettings(account->getName())->futuresAutoMargin == 1 ? "0" : "1";
    // The task holds the account that was current at the click, so a later switch of account does
    // not redirect the request.
    OS::TaskManager::getInstance()->addTask(std::make_shared<TASK::AutoConvertTask>(params, account));
}
