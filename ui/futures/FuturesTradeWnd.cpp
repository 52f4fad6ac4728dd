/*
 * Places futures orders for the contract the main frame shows, with one pane for normal orders and
 * one for trailing orders. Each pane has its own editor, and the member `editor` points to that of
 * the pane shown. Showing the window joins the change lists and refreshes the form; hiding it
 * leaves the lists but still listens to the last order's task. Changes from outside are written
 * into the editor, whose change codes come back through onEditorChanged and repaint labels,
 * message line and height. placeOrder checks account and input, then builds a task, and
 * onTaskStateChanged reports its progress to the editor that sent it.
 */
#include "ui/futures/FuturesTradeWnd.h"

#include "core/Exception.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "futures/FuturesAccount.h"
#include "futures/FuturesAccountManager.h"
#include "futures/FuturesEditor.h"
#include "futures/FuturesNumbers.h"
#include "futures/FuturesPosition.h"
#include "futures/FuturesPositionManager.h"
#include "model/AccountSettingsManager.h"
#include "model/Coin.h"
#include "model/CoinList.h"
#include "model/DisplaySigns.h"
#include "model/OrderBookItem.h"
#include "model/Ticker.h"
#include "model/TickerList.h"
#include "rest/requests/RequestKind.h"
#include "store/PropertyManager.h"
#include "tasks/FuturesOrderTasks.h"
#include "ui/futures/FuturesWindowSupport.h"
#include "ui/futures/UIFuturesTradeEdit.h"
#include "ui/spot/OrderKindSelection.h"
#include "ui/spot/SiteAccountNotice.h"

using namespace Velmor;
using NData::FuturesEditorBase;

namespace {
const wchar_t* const kFuturesTradeNotEnabled = L"账户未开通合约交易,请登录国际站网页开通!";
const wchar_t* const kFuturesTrailNotEnabled = L"账户未开通跟踪委托,请登录网站开通";
// updateMarginMode compares the message line with this text to recognise an old success, so both
// uses must keep sharing the constant.
const wchar_t* const kFuturesTradePlaced = L"下单成功";
const wchar_t* const kFuturesTradeSending = L"正在下单...";
}  // namespace

FuturesTradeWnd::FuturesTradeWnd(const std::string& frameName)
    : FrameNamedObject(frameName), frame(FuturesUi::frameOf(frameName)) {
    orderBookCallback = [this](const NData::OrderBookClickedParams& p) { onOrderBookClicked(p); };
    coinCallback = [this](NData::Frame&) { onFrameCoinChanged(); };
    // Funds decide the available margin and the lever, and the close buttons can come or go with
    // positions; both callbacks end with the height, which depends on the rows shown.
    futuresAccountsCallback = [this](Util::List<std::shared_ptr<NData::FuturesAccount>>*, const int&) {
        updateAccountState();
        updateWindowHeight();
    };
    positionsCallback = [this](Util::Map<std::string, std::shared_ptr<NData::FuturesPositionList>>*, const std::string&) {
        updateCloseButtons();
        updateWindowHeight();
    };
    settingsCallback = [this](const std::string&) {
        updateMarginMode();
        // Futures trading may have been opened or closed to the account meanwhile.
        updateAccountState();
        updateWindowHeight();
    };
    // Code 0 stands for the display currency and code 1 for the amount unit; other settings do not
    // concern this window.
    propertyCallback = [this](int code) {
        if (code == 0) applyDisplayCurrency();
        else if (code == 1) applyContractDisplay();
    };
    // A negative index is no selected account, and the form then keeps what it shows.
    accountCallback = [this](Util::List<std::shared_ptr<NData::Account>>*, const int& index) {
        if (index >= 0) refreshAll();
    };
    kindCallback = [this](int kind) { onOrderKindChanged(kind); };
    editorCallback = [this](const FuturesEditorBase::EEditorType& code) { onEditorChanged(code); };
    taskCallback = [this](const OS::Task& t) { onTaskStateChanged(t); };
}

FuturesTradeWnd::~FuturesTradeWnd() {
    // The change lists, the last task and the editor hold addresses of this window's callback
    // members, so they are left before those members go.
    unsubscribe();
    leaveLastTask();
    if (editor) editor->listeners.remove(&editorCallback);
}

// Made hidden and without a size; showWindowAt places it later. Until the window is shown it
// follows none of the lists, because subscribe runs from the show message.
FuturesTradeWnd* FuturesTradeWnd::create(HWND owner, const std::string& frameName) {
    auto* w = new FuturesTradeWnd(frameName);
    if (!w->Create(owner, L"FuturesTradeWnd", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOPMOST, 0, 0, 0, 0))
        return nullptr;
    w->ShowWindow(false, false);
    return w;
}

// Keeps the present size, which updateWindowHeight looks after, and changes the position. Showing
// it with the focus leads to HandleCustomMessage, which subscribes and refreshes.
void FuturesTradeWnd::showWindowAt(int x, int y) {
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    ::MoveWindow(m_hWnd, x, y, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    ShowWindow(true, true);
}

void FuturesTradeWnd::InitWindow() {
    accountMode = m_PaintManager.FindControl(L"account_mode");
    bond = m_PaintManager.FindControl(L"bond");
    canOpen = m_PaintManager.FindControl(L"can_open");
    leverLayout = m_PaintManager.FindControl(L"lever_layout");
    ten = FuturesUi::findControl<COptionUI>(m_PaintManager, L"ten");
    twenty = FuturesUi::findControl<COptionUI>(m_PaintManager, L"twenty");
    type = FuturesUi::findControl<CComboUI>(m_PaintManager, L"type");
    editLayout = FuturesUi::findControl<CContainerUI>(m_PaintManager, L"edit_layout");
    alert = m_PaintManager.FindControl(L"alert");
    openLong = m_PaintManager.FindControl(L"open_long");
    openShort = m_PaintManager.FindControl(L"open_short");
    closeLayout = m_PaintManager.FindControl(L"close_layout");
    closeLong = m_PaintManager.FindControl(L"close_long");
    closeShort = m_PaintManager.FindControl(L"close_short");
    priceLimitLayout = m_PaintManager.FindControl(L"price_limit_layout");
    maxPrice = m_PaintManager.FindControl(L"max_price");
    minPrice = m_PaintManager.FindControl(L"min_price");

    limitPane = new UIFuturesTradeEditLimit(this, &m_PaintManager);
    limitPane->SetName(L"UIFuturesTradeEditLimit");
    trailPane = new UIFuturesTradeEditTrail(this, &m_PaintManager);
    trailPane->SetName(L"UIFuturesTradeEditTrail");
    // Both panes live in the same layout for the life of the window and are switched by
    // visibility, so each keeps its own editor.
    for (UIFuturesTradeEdit* pane : {limitPane, trailPane}) {
        if (editLayout) editLayout->Add(pane);
        pane->SetVisible(false);
    }
    // The pane of the chosen kind is shown when the window first shows.
    currentPane = trailPane;
    // switchEditPane uses currentPane and editor without a null test, so both must be set before
    // the first show.
    editor = currentPane->getEditor();
}

// ---- showing and the lists followed ----

void FuturesTradeWnd::subscribe() {
    // A list joined here must also be left in unsubscribe, since the show message and the
    // destructor rely on that function to undo this one.
    frame->orderBookClicked.add(&orderBookCallback);
    frame->coinChanged.add(&coinCallback);
    NData::FuturesAccountList::getInstance()->replaced.add(&futuresAccountsCallback);
    NData::Account2FuturesPositionList::getInstance()->replaced.add(&positionsCallback);
    NData::AccountSettingsManager::getInstance()->changed.add(&settingsCallback);
    NData::PropertyManager::getInstance()->changeListeners.add(&propertyCallback);
    NData::AccountList::getInstance()->currentChanged.add(&accountCallback);
    if (OrderKindSelection* kinds = getOrderKindSelection()) kinds->listeners.add(&kindCallback);
}

void FuturesTradeWnd::unsubscribe() {
    // Runs before the first subscribe as well, so removing a callback that is not in a list has to
    // be harmless. peekInstance can answer null, in which case there is nothing to leave.
    frame->orderBookClicked.remove(&orderBookCallback);
    frame->coinChanged.remove(&coinCallback);
    if (auto* l = NData::FuturesAccountList::peekInstance()) l->replaced.remove(&futuresAccountsCallback);
    if (auto* l = NData::Account2FuturesPositionList::peekInstance()) l->replaced.remove(&positionsCallback);
    if (auto* l = NData::AccountSettingsManager::peekInstance()) l->changed.remove(&settingsCallback);
    if (auto* l = NData::PropertyManager::peekInstance()) l->changeListeners.remove(&propertyCallback);
    if (auto* l = NData::AccountList::peekInstance()) l->currentChanged.remove(&accountCallback);
    if (auto* l = OrderKindSelection::peekInstance()) l->listeners.remove(&kindCallback);
}

void FuturesTradeWnd::leaveLastTask() {
    // Stops listening but keeps lastTask and lastTaskEditor, so orderOnItsWay still answers for
    // the last order.
    if (lastTask) lastTask->stateChanged.remove(&taskCallback);
}

LRESULT FuturesTradeWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    if (uMsg != WM_SHOWWINDOW) return 0;
    // Leaving before joining keeps a callback from being registered twice when a show message
    // comes while the window already follows the lists.
    unsubscribe();
    if (wParam) {
        subscribe();
        refreshAll();
    } else if (editor) {
        // A message from this session does not greet the trader at the next opening. An account
        // refusal is kept apart in accountRefusal and is not touched by this.
        editor->setErrorMessage(std::wstring());
    }
    return 0;
}

void FuturesTradeWnd::refreshAll() {
    if (OrderKindSelection* kinds = getOrderKindSelection()) {
        // A spot kind gives way to the normal futures kind quietly; then the kind is
        // published again, so that the futures list containers, and this window, follow it.
        const int kind = kinds->getKind();
        // storeKind changes the value without telling the listeners; selectKind then publishes it
        // once, and onOrderKindChanged brings the combo into line. The combo must be right before
        // switchEditPane, which chooses the pane from it.
        if (kind != ORDER_KIND_FUTURES_NORMAL && kind != ORDER_KIND_FUTURES_TRAIL) kinds->storeKind(ORDER_KIND_FUTURES_NORMAL);
        kinds->selectKind(kinds->getKind());
    }
    // Also applies the frame's contract and the account's figures to the form shown.
    switchEditPane();
    recolourLeverOptions();
}

bool FuturesTradeWnd::isTrailSelected() const {
    if (!type || type->GetCurSel() < 0) return false;
    CControlUI* item = type->GetItemAt(type->GetCurSel());
    // The choice is read by the item's name, while onOrderKindChanged selects by index. The skin
    // must therefore keep the normal kind at index 0 and "trail" at index 1.
    return item && item->GetName() == L"trail";
}

bool FuturesTradeWnd::frameShowsContract() const {
    std::shared_ptr<NData::Coin> coin = NData::CoinList::getInstance()->find(frame->getCoinKey());
    // False for a key the coin list does not know, as well as for a spot coin.
    return coin && coin->kind == NData::COIN_FUTURES;
}

void FuturesTradeWnd::switchEditPane() {
    // Leaves the old form empty before the switch. The steps also run when the combo's choice has
    // not changed, as on a refresh, so refreshing clears what was typed.
    editor->reset();
    currentPane->SetVisible(false);
    editor->listeners.remove(&editorCallback);
    const bool trail = isTrailSelected();
    currentPane = trail ? trailPane : limitPane;
    baseHeight = trail ? kTrailBaseHeight : kNormalBaseHeight;
    editor = currentPane->getEditor();
    // The new editor gets its contract and unit before the listener is added, so these first
    // changes do not repaint labels one by one; refreshLabels below paints the form as a whole.
    applyContract();
    applyContractDisplay();
    editor->listeners.add(&editorCallback);
    currentPane->SetVisible(true);
    if (editLayout) editLayout->SetFixedHeight(trail ? kTrailEditHeight : kNormalEditHeight);
    // The form shown carries the account's margin mode, lever and margin from the start, and
    // the window takes the height of that mode at once: an editor's own defaults never show.
    refreshLabels();
    updateButtons();
}

void FuturesTradeWnd::recolourLeverOptions() {
    if (ten) ten->SetBorderColor(ten->IsSelected() ? kLeverBorderSelected : kLeverBorder);
    if (twenty) twenty->SetBorderColor(twenty->IsSelected() ? kLeverBorderSelected : kLeverBorder);
}

void FuturesTradeWnd::applyContract() {
    // Only a contract of the coin list can be traded here; a spot coin hands the frame over.
    if (!frameShowsContract()) return;
    try {
        // applyContract can leave the editor without the new contract, since an exception from
        // setContract ends here; callers go on with the state the editor has.
        editor->setContract(frame->getCoinKey());
    } catch (const OS::Exception&) {
    }
}

void FuturesTradeWnd::applyDisplayCurrency() {
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    // The mode and its sign go in together, so a price label does not pair one currency's figure
    // with the other's sign.
    editor->setCurrencyMode(static_cast<int>(settings->getInt64("showCurrencyType")), NData::getDisplayCurrencySign(*settings));
}

void FuturesTradeWnd::applyContractDisplay() {
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    editor->setAmountUnit(static_cast<int>(settings->getInt64("showContractType")),
                          NData::getContractLabel(*settings, frame->getCoinKey()));
}

void FuturesTradeWnd::refreshLabels() {
    // The order matters: updateAccountState and updateMarginMode load funds, lever and mode into
    // the editor before the labels that read them are written. The height comes last because it
    // depends on which rows the earlier steps left visible.
    applyDisplayCurrency();
    applyContractDisplay();
    updateCloseButtons();
    updateAccountState();
    updateMarginMode();
    updateAccountModeLabel();
    updatePriceLimitLabels();
    updateBondLabels();
    updateAlert();
    updateWindowHeight();
}

void FuturesTradeWnd::updateCloseButtons() {
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    if (!account || !closeLayout) return;
    // Goes by the coin, not by the contract: a position in another period of the same coin shows
    // the row too, whereas closableContracts counts just the contract in view.
    closeLayout->SetVisible(NData::FuturesPositionManager::getInstance()->hasPositions(FuturesUi::coinWordOf(*frame), account));
}

void FuturesTradeWnd::updateAccountState() {
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    if (!account) return;
    std::shared_ptr<NData::Coin> coin = NData::CoinList::getInstance()->find(frame->getCoinKey());
    // Without a ticker the editor keeps the bounds it had.
    if (std::shared_ptr<NData::Ticker> ticker = NData::TickerList::getInstance()->find(frame->getCoinKey()))
        editor->setPriceBounds(ticker->limitLow, ticker->limitHigh);
    std::shared_ptr<NData::AccountSettings> settings =
        NData::AccountSettingsManager::getInstance()->getSettings(account->getName());
    // An account of the other site (its session is not the contract's site's), or one that
    // futures trading is not open to, may not trade here: the message line says why for as
    // long as that holds, whatever is typed, and the buttons are off.
    accountRefusal = coin ? siteAccountNotice(*account, *coin) : std::wstring();
    if (accountRefusal.empty() && !settings->futuresEnabled) accountRefusal = kFuturesTradeNotEnabled;
    // Both calls read accountRefusal, so they follow its assignment and come before the early
    // returns, which would otherwise leave the buttons in their old state.
    updateButtons();
    updateAlert();
    if (!accountRefusal.empty()) {
        // Zero keeps a margin loaded for another account from standing beside the refusal.
        editor->setAvailable(0);
        return;
    }
    if (!coin) return;
    const std::string coinWord = coin->isBtc() ? "BTC" : "LTC";
    NData::FuturesAccountManager* accounts = NData::FuturesAccountManager::getInstance();
    // Outside fixed margin the lever is a property of the account's funds. In fixed margin it
    // comes from the 10 and 20 options, so the trader's choice must not be overwritten here.
    if (settings->futuresMarginMode != NData::BOND_FIXED) {
        if (std::shared_ptr<NData::FuturesAccount> funds = accounts->getFuturesAccount(account))
            editor->setLeverRate(funds->funds(coin->isBtc()).leverRate);
    }
    // In fixed margin an order is backed by its own contract's available amount (the coin's
    // fixed balance while the contract is not held); the free value of the other contracts
    // is what a margin adjustment may move, not what a new order may use.
    double available = 0;
    if (settings->futuresMarginMode == NData::BOND_FIXED) {
        if (std::shared_ptr<NData::FuturesAccount> funds = accounts->getFuturesAccount(account))
            available = funds->getContractAvailable(coin->getContractId(), coinWord);
    } else {
        available = accounts->getFreeMargin(coinWord, coin->getContractId(), account);
    }
    // A figure that is not known is shown and checked as 0, so it cannot back an order.
    editor->setAvailable(NData::isKnown(available) ? available : 0);
}

void FuturesTradeWnd::updateMarginMode() {
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    if (!account) return;
    const bool cross = NData::AccountSettingsManager::getInstance()->getSettings(account->getName())->futuresMarginMode ==
                       NData::BOND_CROSS;
    if (cross) {
        if (std::shared_ptr<NData::FuturesAccount> funds = NData::FuturesAccountManager::getInstance()->getFuturesAccount(account))
            editor->setLeverRate(funds->funds(FuturesUi::coinWordOf(*frame) == "BTC").leverRate);
    }
    // Compared before setCrossMargin, which makes the two equal.
    const bool switched = editor->crossMargin != cross;
    editor->setCrossMargin(cross);
    // An earlier order's "placed" would now read as an order of the new margin mode.
    if (switched && editor->errorText == kFuturesTradePlaced) editor->setErrorMessage(std::wstring());
}

void FuturesTradeWnd::updateButtons() {
    // Off, and grey, while the account may not trade here or an order of this window is on
    // its way, whichever form is shown.
    const bool enabled = accountRefusal.empty() && !orderOnItsWay();
    // The arrays run in parallel. Colour 0 means no background colour for DuiLib, so the enabled
    // close buttons show just what their skin gives them.
    CControlUI* buttons[4] = {openLong, openShort, closeLong, closeShort};
    const DWORD colours[4] = {FuturesUi::kBuyGreen, FuturesUi::kSellRed, 0, 0};
    for (int i = 0; i < 4; ++i) {
        if (!buttons[i]) continue;
        buttons[i]->SetEnabled(enabled);
        buttons[i]->SetBkColor(enabled ? colours[i] : FuturesUi::kDisabledGrey);
    }
}

void FuturesTradeWnd::updateAccountModeLabel() {
    const bool fixed = !editor->crossMargin;
    if (accountMode) {
        // With a lever of 20 the cross-margin text reads 全仓, 20倍杠杆. In fixed margin the lever is
        // left out of the text, because the row of options that chooses it is visible.
        const std::wstring text = fixed ? std::wstring(L"逐仓")
                                        : L"全仓, " + Util::intToWString(editor->leverRate) + L"倍杠杆";
        accountMode->SetText(text.c_str());
    }
    if (leverLayout) leverLayout->SetVisible(fixed);
}

void FuturesTradeWnd::updatePriceLimitLabels() {
    const std::wstring& sign = editor->currencySign;
    if (maxPrice) maxPrice->SetText((sign + Util::doubleToWString(editor->highestBuyPrice, editor->priceDecimals, false)).c_str());
    if (minPrice) minPrice->SetText((sign + Util::doubleToWString(editor->lowestSellPrice, editor->priceDecimals, false)).c_str());
}

void FuturesTradeWnd::updateBondLabels() {
    const std::wstring coinSign = NData::getCoinSign(FuturesUi::coinWordOf(*frame));
    // Truncated, not rounded, so the label does not promise more than there is: 1.23456 is shown
    // with 1.2345.
    FuturesUi::setTextWithWidth(bond, coinSign + Util::doubleToWStringTruncated(editor->available, 4, false), 7);
    if (canOpen) {
        try {
            canOpen->SetText(editor->getOpenableAmountText().c_str());
        } catch (const OS::Exception&) {
            // No ticker for the contract yet: nothing can be worked out.
            canOpen->SetText(L"");
        }
    }
}

void FuturesTradeWnd::updateAlert() {
    if (!alert) return;
    // The message line has an order of precedence: the account's refusal, then the editor's
    // message, then the notice of an order on its way. The pointer refers to strings that stay
    // unchanged until SetText below.
    const wchar_t* text = editor->errorText.c_str();
    if (!accountRefusal.empty())
        text = accountRefusal.c_str();
    else if (editor->errorText.empty() && orderOnItsWay())
        // With nothing else to say, the form shown says that the window's order is on its way.
        text = kFuturesTradeSending;
    alert->SetText(text);
}

// Asks the editor that sent the order, not the one shown, so switching panes while an order runs
// does not open the way for a second one.
bool FuturesTradeWnd::orderOnItsWay() const { return lastTaskEditor && lastTaskEditor->submitting; }

void FuturesTradeWnd::updateWindowHeight() {
    if (!m_hWnd) return;
    // baseHeight counts both optional rows. With the close row and the lever row hidden the window
    // is two kRowHeight shorter; with one hidden, one.
    int height = baseHeight;
    if (closeLayout && !closeLayout->IsVisible()) height -= kRowHeight;
    if (leverLayout && !leverLayout->IsVisible()) height -= kRowHeight;
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    // This is called after every editor change, so a height that is already right must cost
    // nothing. The top left corner stays put and the window grows downwards.
    if (rc.bottom - rc.top == height) return;
    ::MoveWindow(m_hWnd, rc.left, rc.top, rc.right - rc.left, height, TRUE);
}

// ---- what the window follows ----

void FuturesTradeWnd::onEditorChanged(FuturesEditorBase::EEditorType code) {
    switch (code) {
        // refreshLabels calls setters whose changes arrive here in turn. It sets no contract
        // itself, so this case does not start itself again.
        case FuturesEditorBase::CONTRACT: refreshLabels(); break;
        case FuturesEditorBase::CROSS_MARGIN: updateAccountModeLabel(); break;
        case FuturesEditorBase::AVAILABLE:
        case FuturesEditorBase::LEVER_RATE:
            updateAccountModeLabel();
            updateBondLabels();
            break;
        case FuturesEditorBase::PRICE_BOUNDS:
        case FuturesEditorBase::CURRENCY: updatePriceLimitLabels(); break;
        case FuturesEditorBase::AMOUNT_UNIT: updateBondLabels(); break;
        case FuturesEditorBase::MARKET_PRICE:
        case FuturesEditorBase::ERROR_TEXT: updateAlert(); break;
        default: break;
    }
    updateWindowHeight();
}

void FuturesTradeWnd::onOrderKindChanged(int kind) {
    if (!type) return;
    // A new selection returns to Notify as itemselect, which switches the pane and publishes the
    // kind. DuiLib's combo does nothing when the index is already the current one, and that ends
    // the round trip.
    if (kind == ORDER_KIND_FUTURES_NORMAL) type->SelectItem(0, false);
    else if (kind == ORDER_KIND_FUTURES_TRAIL) type->SelectItem(1, false);
}

void FuturesTradeWnd::onOrderBookClicked(const NData::OrderBookClickedParams& params) {
    if (!FuturesUi::currentAccount() || !params.item) return;
    const double price = params.item->getPrice();
    // The amount is the cumulative one at the clicked level, not the level's own. With 5 at the
    // best price and 3 at the next, clicking the second level fills in 8. Price and amount are
    // copied because the closure runs after params may have gone, and it fills whichever pane is
    // shown by then.
    const double amount = params.item->getCumulativeAmount();
    handler.post([this, price, amount] {
        if (currentPane) currentPane->setPriceAndAmount(price, amount);
    });
}

void FuturesTradeWnd::onFrameCoinChanged() {
    if (frame->getCoinKey().empty()) return;
    if (frameShowsContract()) {
        // setContract reports CONTRACT through the editor's listener, and that refreshes the
        // labels; nothing more is needed here.
        applyContract();
        return;
    }
    // A spot coin: the main frame shows the spot order window instead.
    frame->tradeRequested.notify(*frame);
}

// ---- notifications and keys ----

void FuturesTradeWnd::Notify(TNotifyUI& msg) {
    // The pane sees every notification first, even one without a sender, and the window then
    // handles it too.
    if (currentPane) currentPane->Notify(msg);
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    if (msg.sType == L"click") {
        // Closing hides the window and does not destroy it, so it can be shown again and still
        // hears of an order in progress.
        if (name == L"closebtn") ShowWindow(false, false);
        else if (name == L"open_long") placeOrder("1");
        else if (name == L"open_short") placeOrder("2");
        else if (name == L"close_long") placeOrder("3");
        else if (name == L"close_short") placeOrder("4");
    } else if (msg.sType == L"selectchanged" && (msg.pSender == ten || msg.pSender == twenty)) {
        // Both borders are redone because choosing one option deselects the other. The lever is
        // taken from the sender of the notification.
        recolourLeverOptions();
        const int lever = msg.pSender == ten ? 10 : 20;
        editor->setLeverRate(lever);
    } else if (msg.sType == L"itemselect" && msg.pSender == type) {
        // The message belongs to the form being left. The kind is published after the pane has
        // changed, so when it comes back through the callback the combo already agrees with it.
        editor->setErrorMessage(std::wstring());
        switchEditPane();
        if (OrderKindSelection* kinds = getOrderKindSelection())
            kinds->selectKind(isTrailSelected() ? ORDER_KIND_FUTURES_TRAIL : ORDER_KIND_FUTURES_NORMAL);
    }
}

LRESULT FuturesTradeWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    // The pane gets the message first, but its answer does not stop the window: Esc and a right
    // press are still handled below.
    if (currentPane) currentPane->MessageHandler(uMsg, wParam, lParam, bHandled);
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        ShowWindow(false, false);
        bHandled = true;
        return 1;
    }
    if (uMsg == WM_RBUTTONDOWN) {
        bHandled = true;
        return 1;
    }
    return OWindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

// ---- placing orders ----

void FuturesTradeWnd::placeOrder(const std::string& tradeType) {
    // One order at a time: a press while one is on its way starts nothing and leaves
    // everything of that order as it is.
    if (orderOnItsWay()) return;
    // The previous task has ended by now. Its callback is removed before lastTask is overwritten,
    // since afterwards there would be no pointer left to remove it through.
    leaveLastTask();
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    // The order functions below use the coin without a null test and rely on this check.
    if (!account || !frameShowsContract()) return;
    // The buttons are off while the account may not trade here; the line says why.
    if (!accountRefusal.empty()) return;
    // A number typed with a separator its edit cannot take is no number: nothing goes out.
    if (const wchar_t* refused = currentPane ? currentPane->refuseTypedInput() : nullptr) {
        editor->setErrorMessage(refused);
        return;
    }
    if (isTrailSelected()) placeTrailOrder(tradeType, account);
    else placeNormalOrder(tradeType, account);
}

int FuturesTradeWnd::closableContracts(const std::string& tradeType, const std::shared_ptr<NData::Account>& account) const {
    std::shared_ptr<NData::Coin> coin = NData::CoinList::getInstance()->find(frame->getCoinKey());
    if (!coin) return 0;
    // Type "3" counts the long side and every other type the short side, so the result has a
    // meaning for the closing types alone.
    const int side = tradeType == "3" ? NData::POSITION_LONG : NData::POSITION_SHORT;
    std::shared_ptr<NData::FuturesPositionList> positions =
        NData::FuturesPositionManager::getInstance()->getPositions(coin->isBtc() ? "BTC" : "LTC", account);
    // Summed in 64 bits and capped at INT32_MAX. Two long records of this contract with 5 and 3
    // available give 8; records of another contract, the other side or without a positive amount
    // are skipped.
    int64_t free = 0;
    for (const auto& p : positions->positions())
        if (p && p->contractId == coin->getContractId() && p->direction == side && p->availableAmount > 0)
            free += p->availableAmount;
    return free > INT32_MAX ? INT32_MAX : static_cast<int>(free);
}

void FuturesTradeWnd::placeNormalOrder(const std::string& tradeType, const std::shared_ptr<NData::Account>& account) {
    // Needs the normal editor's own functions, such as setClosable and isMarketPrice; with another
    // kind of editor nothing is sent.
    auto* normal = dynamic_cast<NData::FuturesEditor*>(editor.get());
    if (!normal) return;
    try {
        // The limits a check compares with, worked out now rather than at the last repaint.
        normal->getOpenableAmountText();
        // Must come before validate, so that a closing order is checked against the positions as
        // they are at this press.
        normal->setClosable(closableContracts(tradeType, account));
        if (!normal->validate(tradeType)) return;
    } catch (const OS::Exception&) {
        return;
    }
    std::shared_ptr<NData::Coin> coin = NData::CoinList::getInstance()->find(frame->getCoinKey());
    API::FuturesTradeParam params;
    params.site = "com";
    // The codes on the wire are "0" for BTC and "1" for LTC, while currentSymbol is "1" when the
    // editor's currency mode is 1 and "0" otherwise.
    params.symbol = coin->isBtc() ? "0" : "1";
    params.currentSymbol = normal->currencyMode == 1 ? "1" : "0";
    params.type = tradeType;
    params.contractId = coin->getContractId();
    params.price = normal->getPriceValueText();
    params.matchPrice = normal->isMarketPrice() ? "1" : "0";
    params.amount = normal->getAmountValueText();
    params.leverRate = Util::intToString(normal->leverRate);
    auto task = std::make_shared<TASK::FuturesTradeTask>(params, account);
    // Callback, task and sending editor are in place before addTask, because onTaskStateChanged
    // drops a report for a task that is not lastTask or has no editor.
    task->stateChanged.add(&taskCallback);
    lastTask = task;
    lastTaskEditor = editor;
    if (!OS::TaskManager::getInstance()->addTask(task)) {
        // A refused task was not sent. The form keeps its contents, and the trader can press
        // again.
        leaveLastTask();
        lastTask.reset();
        editor->setErrorMessage(FuturesUi::kBusyText);
    }
}

void FuturesTradeWnd::placeTrailOrder(const std::string& tradeType, const std::shared_ptr<NData::Account>& account) {
    // Trailing orders need a permission of their own besides futures trading. It is read at the
    // press, so a change in the account's settings counts at once.
    if (!NData::AccountSettingsManager::getInstance()->getSettings(account->getName())->trailOrdersEnabled) {
        editor->setErrorMessage(kFuturesTrailNotEnabled);
        return;
    }
    try {
        if (!editor->validate(tradeType)) {
            // The editor knows that a field is wrong and the pane knows its controls, so the pane
            // moves the focus there.
            currentPane->focusInvalidField();
            return;
        }
    } catch (const OS::Exception&) {
        return;
    }
    std::shared_ptr<NData::Coin> coin = NData::CoinList::getInstance()->find(frame->getCoinKey());
    API::FuturesTrailTradeParam params;
    params.site = "com";
    params.symbol = coin->isBtc() ? "0" : "1";
    params.currentSymbol = editor->currencyMode == 1 ? "1" : "0";
    params.type = tradeType;
    params.contractId = coin->getContractId();
    params.price = editor->getPriceValueText();
    params.amount = editor->getAmountValueText();
    params.leverRate = Util::intToString(editor->leverRate);
    // The third value exists beside price and amount and goes out as the range; unlike a normal
    // order, this one has no matchPrice.
    params.range = editor->getThirdValueText();
    auto task = std::make_shared<TASK::FuturesTrailTradeTask>(params, account);
    task->stateChanged.add(&taskCallback);
    lastTask = task;
    lastTaskEditor = editor;
    if (!OS::TaskManager::getInstance()->addTask(task)) {
        leaveLastTask();
        lastTask.reset();
        editor->setErrorMessage(FuturesUi::kBusyText);
    }
}

void FuturesTradeWnd::onTaskStateChanged(const OS::Task& t) {
    // A report from an earlier task is ignored, so it cannot change the state of the order now on
    // its way.
    if (!lastTask || &t != lastTask.get() || !lastTaskEditor) return;
    NData::FuturesEditorBase& sender = *lastTaskEditor;
    const OS::TaskState state = t.getState();
    // A cancel asked for meanwhile takes nothing back: the request has gone out and is never
    // withdrawn, so the order is still on its way until the task has ended.
    sender.setSubmitting(state == OS::TASK_RUNNING || state == OS::TASK_CANCELLING);
    // Said on the form shown, whichever it is now: the trader reads the outcome there.
    if (state == OS::TASK_RUNNING) {
        editor->setErrorMessage(std::wstring());
    } else if (state == OS::TASK_CANCELLED) {
        // Its answer is no longer awaited, and the order may have been placed all the same.
        editor->setErrorMessage(API::kOutcomeUnknownText);
    } else if (state == OS::TASK_FAILED) {
        // The class test makes the cast valid: failureText is given the concrete task type, and t
        // is known here by its base alone.
        if (t.isInstanceOf(TASK::FuturesTradeTask::classId))
            editor->setErrorMessage(FuturesUi::failureText(L"", static_cast<const TASK::FuturesTradeTask&>(t)));
        else if (t.isInstanceOf(TASK::FuturesTrailTradeTask::classId))
            editor->setErrorMessage(FuturesUi::failureText(L"", static_cast<const TASK::FuturesTrailTradeTask&>(t)));
    } else if (state == OS::TASK_SUCCEEDED) {
        // The form the order was sent from is emptied, also when another is shown now.
        sender.reset();
        editor->setErrorMessage(kFuturesTradePlaced);
    }
    updateButtons();
    updateAlert();
}
