#include "ui/spot/UISpotOrderTrade.h"

#include "core/NamePath.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "model/AccountSettingsManager.h"
#include "model/CoinList.h"
#include "model/ExchangeList.h"
#include "model/FrameManager.h"
#include "model/TickerList.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "rest/tasks/UserInfoRequestTask.h"
#include "rest/transport/TransportExceptions.h"
#include "spot/SpotAccountManager.h"
#include "rest/requests/RequestKind.h"
#include "tasks/SpotStrategyTradeTasks.h"
#include "tasks/SpotTradeRequestTask.h"
#include "ui/spot/OrderKindSelection.h"

using namespace Velmor;
using Velmor::NData::SpotOrderEditorBase;

namespace {

const DWORD kUISpotOrderTradeDisabledColour = 0xFFB4B6BA;
const DWORD kUISpotOrderTradeBuyColour = 0xFF03A103;
const DWORD kUISpotOrderTradeSellColour = 0xFFF04832;
const DWORD kUISpotOrderTradeFailureColour = 0xFFDB5542;
const int kUISpotOrderTradeDefaultHeight = 336;

const wchar_t* const kUISpotOrderTradeNoStrategy = L"账户未开通策略交易,请登录网站开通";
const wchar_t* const kUISpotOrderTradeSending = L"正在下单...";
const wchar_t* const kUISpotOrderTradePlaced = L"下单成功";
const wchar_t* const kUISpotOrderTradeEnterPassword = L"请输入交易密码";
// An order of the same kind (or any plain order) still waits for its answer.
const wchar_t* const kUISpotOrderTradeBusy = L"上一笔委托尚未完成,请稍候";

// The fixed width of a number label: 7 pixels a character, less 3.
int uiSpotOrderTradeNumberWidth(const std::wstring& text) { return 7 * static_cast<int>(text.size()) - 3; }

void uiSpotOrderTradeSetFixedText(CControlUI* label, const std::wstring& text, int width) {
    if (!label) return;
    label->SetFixedWidth(width);
    label->SetText(text.c_str());
}

bool uiSpotOrderTradePasswordRefusal(const std::wstring& message) {
    return message == L"交易密码免输超时" || message == L"请输入交易密码";
}

// Whether the order's exchange broke off somewhere on the wire: the connection, a time
// limit, a status other than 200 or an unreadable answer. The order may have been placed
// before the answer was lost.
bool uiSpotOrderTradeAnswerLost(const OS::Task& task) {
    const auto& e = task.getException();
    return e && (e->isInstanceOf(API::ConnectionException::classId) ||
                 e->isInstanceOf(API::SocketTimeoutException::classId) ||
                 e->isInstanceOf(API::HttpResponseException::classId) ||
                 e->isInstanceOf(API::JSONException::classId));
}

}  // namespace

const UISpotOrderTrade::KindRow UISpotOrderTrade::kKinds[7] = {
    {L"limit", ORDER_KIND_LIMIT, L"UISpotOrderBuyLimit", L"UISpotOrderSellLimit", 336},
    {L"market", ORDER_KIND_MARKET, L"UISpotOrderBuyMarket", L"UISpotOrderSellMarket", 336},
    {L"oco", ORDER_KIND_OCO, L"UISpotOrderBuyOco", L"UISpotOrderSellOco", 461},
    {L"trigger", ORDER_KIND_TRIGGER, L"UISpotOrderBuyTrigger", L"UISpotOrderSellTrigger", 375},
    {L"trail", ORDER_KIND_TRAIL, L"UISpotOrderBuyTrail", L"UISpotOrderSellTrail", 377},
    {L"iceberg", ORDER_KIND_ICEBERG, L"UISpotOrderBuyIceberg", L"UISpotOrderSellIceberg", 419},
    {L"twap", ORDER_KIND_TWAP, L"UISpotOrderBuyTWAP", L"UISpotOrderSellTWAP", 473},
};

UISpotOrderTrade::UISpotOrderTrade(WindowImplBase* owner, CPaintManagerUI* paintManager, bool buy)
    : UIContainerExBase(owner, paintManager), buy_(buy) {
    try {
        frame_ = NData::FrameManager::getInstance()->getFrame("frame0");
    } catch (const OS::Exception&) {
        // No main frame: the page follows no coin and cannot trade.
    }
    frameCallback_ = [this](NData::Frame&) { onFrameChanged(); };
    accountCallback_ = [this](auto*, const int&) { onAccountSelected(); };
    spotAccountCallback_ = [this](auto*, const std::string& key) { onSpotAccountsChanged(key); };
    editorCallback_ = [this](const Editor::EEditorType& code) { onEditorChanged(code); };
    kindCallback_ = [this](int kind) { onOrderKindSelected(kind); };
    orderTaskCallback_ = [this](const OS::Task& task) { onOrderTaskChanged(task); };
    userInfoLoadedCallback_ = [this](const OS::Task& task) { onUserInfoLoaded(task); };
    userInfoFailedCallback_ = [this](const OS::Task&) { dropUserInfoTask(); };
}

UISpotOrderTrade::~UISpotOrderTrade() {
    detachListeners();
    if (orderTask_) orderTask_->stateChanged.remove(&orderTaskCallback_);
    handler_.removeCallbacks();
}

std::string UISpotOrderTrade::buildSymbol(const NData::Account& account, const std::string& coinKey) {
    const NData::NamePath coin(coinKey);
    const std::string part = coin.size() > 1 ? coin.getPart(1) : std::string();
    return std::string(part == "BTC" ? "btc" : "ltc") + (account.getFirstNamePart() == "cn" ? "_cny" : "_usd");
}

// ---- building, showing, hiding ----

void UISpotOrderTrade::DoInit() {
    buildLayout(buy_ ? L"spot_order_trade_buy.xml" : L"spot_order_trade_sell.xml");
    lookUpControls();
    active = true;
    panels_ = createPanels();
    auto* layout = dynamic_cast<CContainerUI*>(typeLayout_);
    for (UISpotOrderTradeEdit* panel : panels_) {
        if (layout) {
            layout->Add(panel);
        } else {
            // Without its container the panel still belongs to the page.
            Add(panel);
        }
        panel->SetVisible(false);
        panel_ = panel;
    }
    editor_ = panel_ ? panel_->getEditor() : nullptr;
    attachListeners();
    applyOrderKind();
}

void UISpotOrderTrade::lookUpControls() {
    freeName_ = FindSubControl(L"lab_free_name");
    free_ = FindSubControl(L"lab_free");
    canTradeName_ = FindSubControl(L"lab_can_trade_name");
    canTrade_ = FindSubControl(L"lab_can_trade");
    type_ = FindSubControl(L"type");
    typeLayout_ = FindSubControl(L"type_layout");
    passwordRow_ = FindSubControl(L"hl_password");
    passwordHint_ = FindSubControl(L"lab_password");
    password_ = dynamic_cast<CEditUI*>(FindSubControl(L"txt_password"));
    alert_ = FindSubControl(L"lab_alert");
    trade_ = FindSubControl(L"btn_trade");
    // The password is typed blind and never leaves the edit but for the order.
    if (password_) password_->SetPasswordMode(true);
}

void UISpotOrderTrade::SetVisible(bool visible) {
    if (visible) {
        active = true;
        attachListeners();
        handler_.post([this] { applyOrderKind(); });
    } else {
        // What the page said goes with it. An order on its way is still followed: an outcome
        // that comes while the page is hidden is said when it is back.
        if (active) unseenOutcome_.clear();
        active = false;
        if (editor_) editor_->setErrorText(L"");
        detachListeners();
        updateTradeButton();
    }
    UIContainerExBase::SetVisible(visible);
}

void UISpotOrderTrade::attachListeners() {
    if (frame_) frame_->coinChanged.add(&frameCallback_);
    if (auto* accounts = NData::AccountList::getInstance()) accounts->currentChanged.add(&accountCallback_);
    if (auto* spot = NData::Account2SpotAccount::getInstance()) spot->replaced.add(&spotAccountCallback_);
    if (editor_) editor_->listeners.add(&editorCallback_);
    getOrderKindSelection()->listeners.add(&kindCallback_);
}

void UISpotOrderTrade::detachListeners() {
    if (userInfoTask_) {
        userInfoTask_->succeeded.remove(&userInfoLoadedCallback_);
        userInfoTask_->failed.remove(&userInfoFailedCallback_);
    }
    if (frame_) frame_->coinChanged.remove(&frameCallback_);
    if (auto* accounts = NData::AccountList::peekInstance()) accounts->currentChanged.remove(&accountCallback_);
    if (auto* spot = NData::Account2SpotAccount::peekInstance()) spot->replaced.remove(&spotAccountCallback_);
    if (editor_) editor_->listeners.remove(&editorCallback_);
    if (auto* kinds = OrderKindSelection::peekInstance()) kinds->listeners.remove(&kindCallback_);
}

LRESULT UISpotOrderTrade::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (active && panel_) return panel_->MessageHandler(uMsg, wParam, lParam, handled);
    return 0;
}

// ---- order kinds ----

void UISpotOrderTrade::applyOrderKind() {
    OrderKindSelection* kinds = getOrderKindSelection();
    if (!OrderKindSelection::isSpotKind(kinds->getKind())) kinds->storeKind(ORDER_KIND_LIMIT);
    // Also when unchanged: this page selects its item and the other windows follow.
    kinds->selectKind(kinds->getKind());
    switchPanel();
    updateBalanceLabel();
    updateConvertibleLabel();
    updateTradeButton();
    reloadBalance();
}

void UISpotOrderTrade::onOrderKindSelected(int kind) {
    auto* combo = dynamic_cast<CComboUI*>(type_);
    if (!combo) return;
    for (int i = 0; i < 7; ++i) {
        if (kKinds[i].orderKind == kind) {
            combo->SelectItem(i, false);
            return;
        }
    }
}

const wchar_t* UISpotOrderTrade::selectedItem() const {
    auto* combo = dynamic_cast<CComboUI*>(type_);
    CControlUI* item = combo ? combo->GetItemAt(combo->GetCurSel()) : nullptr;
    if (!item) return nullptr;
    const std::wstring name = item->GetName();
    for (const KindRow& row : kKinds)
        if (name == row.item) return row.item;
    return nullptr;
}

void UISpotOrderTrade::publishOrderKind() {
    const wchar_t* item = selectedItem();
    if (!item) return;
    for (const KindRow& row : kKinds)
        if (row.item == item) getOrderKindSelection()->selectKind(row.orderKind);
}

void UISpotOrderTrade::switchPanel() {
    if (editor_) {
        editor_->reset();
        editor_->listeners.remove(&editorCallback_);
    }
    if (panel_) panel_->SetVisible(false);

    int height = kUISpotOrderTradeDefaultHeight;
    if (const wchar_t* item = selectedItem()) {
        for (const KindRow& row : kKinds) {
            if (row.item != item) continue;
            const wchar_t* name = buy_ ? row.buyPanel : row.sellPanel;
            for (UISpotOrderTradeEdit* panel : panels_)
                if (panel->GetName() == name) panel_ = panel;
            height = row.height;
        }
    }
    editor_ = panel_ ? panel_->getEditor() : nullptr;
    if (editor_) editor_->listeners.add(&editorCallback_);
    if (panel_) panel_->SetVisible(true);

    HWND window = owner ? owner->GetHWND() : nullptr;
    RECT rc;
    if (window && ::GetWindowRect(window, &rc) && rc.bottom - rc.top != height)
        ::MoveWindow(window, rc.left, rc.top, rc.right - rc.left, height, TRUE);

    // The new panel starts from the page's coin, account and balance.
    coinKey_.clear();
    onFrameChanged();
    onAccountSelected();
    reloadBalance();
    sayOrderState();
}

// ---- what the page follows ----

std::shared_ptr<NData::Account> UISpotOrderTrade::currentAccount() const {
    auto* accounts = NData::AccountList::peekInstance();
    if (!accounts || accounts->getCurrentIndex() < 0) return nullptr;
    return accounts->getCurrent();
}

std::shared_ptr<NData::Coin> UISpotOrderTrade::frameCoin() const {
    if (!frame_ || frame_->getCoinKey().empty()) return nullptr;
    auto* coins = NData::CoinList::peekInstance();
    return coins ? coins->find(frame_->getCoinKey()) : nullptr;
}

double UISpotOrderTrade::lastPrice() const {
    auto* tickers = NData::TickerList::peekInstance();
    auto ticker = tickers && frame_ ? tickers->find(frame_->getCoinKey()) : nullptr;
    return ticker ? ticker->last : 0;
}

double UISpotOrderTrade::availableBalance(const NData::SpotAccount& account) const {
    if (buy_) return account.cash.available;
    return frame_ && frame_->getCoinKey().find("LTC") != std::string::npos ? account.ltc.available
                                                                          : account.btc.available;
}

void UISpotOrderTrade::onFrameChanged() {
    if (!editor_ || !frame_ || frame_->getCoinKey().empty()) return;
    const std::string key = frame_->getCoinKey();
    // Figures typed for another coin never go out for this one.
    if (!coinKey_.empty() && coinKey_ != key) editor_->reset();
    coinKey_ = key;

    const double last = lastPrice();
    editor_->setReferencePrice(last);
    double balance = editor_->getBalance();
    auto account = currentAccount();
    auto* spot = NData::Account2SpotAccount::peekInstance();
    if (account && spot && spot->containsKey(account->getName())) {
        if (auto s = spot->get(account->getName())) balance = availableBalance(*s);
    }
    editor_->setBalance(balance, last);

    const bool btc = key.find("BTC") != std::string::npos;
    editor_->coin = btc ? "BTC" : "LTC";
    if (buy_)
        uiSpotOrderTradeSetFixedText(canTradeName_, btc ? L"可买BTC" : L"可买LTC", 48);
    else
        uiSpotOrderTradeSetFixedText(freeName_, btc ? L"BTC余额" : L"LTC余额", 48);
    if (panel_) panel_->setCoinUnit(NData::getCoinSign(key));
    checkTradability();
    updateTradeButton();
}

void UISpotOrderTrade::onAccountSelected() {
    if (!editor_) return;
    auto account = currentAccount();
    if (!account) {
        // The account logged out (or its session ended): nothing typed for it stays, and the
        // trade button stays off until another account is current.
        editor_->reset();
        editor_->setErrorText(L"");
        clearPassword();
        updateTradeButton();
        return;
    }
    editor_->setAmount(0);
    if (auto* manager = NData::SpotAccountManager::getInstance()) manager->requestSpotAccount(account);
    auto settings = NData::AccountSettingsManager::getInstance()->getSettings(account->getName());
    editor_->setNeedTradePassword(!(settings && settings->tradePasswordEnabled));

    const std::string& site = account->getFirstNamePart();
    const std::wstring label = buy_ ? (site == "cn" ? L"人民币余额" : L"美元余额")
                                    : (site == "cn" ? L"可卖人民币" : L"可卖美元");
    uiSpotOrderTradeSetFixedText(buy_ ? freeName_ : canTradeName_, label, 12 * static_cast<int>(label.size()));
    editor_->site = site;
    if (panel_) {
        auto* exchanges = NData::ExchangeList::peekInstance();
        auto exchange = exchanges ? exchanges->find(site) : nullptr;
        if (exchange) panel_->setCurrencyUnit(exchange->getCurrencySign());
    }
    checkTradability();
    updateTradeButton();
    updatePasswordRow();
}

void UISpotOrderTrade::onSpotAccountsChanged(const std::string& key) {
    auto account = currentAccount();
    if (account && account->getName() == key) reloadBalance();
}

void UISpotOrderTrade::reloadBalance() {
    auto account = currentAccount();
    if (!account || !editor_) return;
    double balance = editor_->getBalance();
    double reference = editor_->getReferencePrice();
    auto* spot = NData::Account2SpotAccount::peekInstance();
    if (spot && spot->containsKey(account->getName())) {
        if (auto s = spot->get(account->getName())) {
            balance = availableBalance(*s);
            reference = lastPrice();
        }
    }
    editor_->setBalance(balance, reference);
}

void UISpotOrderTrade::onEditorChanged(Editor::EEditorType code) {
    switch (code) {
        case SpotOrderEditorBase::REFERENCE_PRICE:
            updateConvertibleLabel();
            break;
        case SpotOrderEditorBase::AMOUNT:
        case SpotOrderEditorBase::TOTAL:
        case SpotOrderEditorBase::PRICE:
        case SpotOrderEditorBase::PERCENT:
            checkTradability();
            break;
        case SpotOrderEditorBase::ERROR_TEXT:
            setAlert(editor_ ? editor_->getErrorText() : std::wstring());
            break;
        default:
            updateBalanceLabel();
            updateConvertibleLabel();
            updatePasswordRow();
            updatePasswordPlaceholder();
            break;
    }
}

// ---- labels and the trade button ----

std::wstring UISpotOrderTrade::tradabilityText() const {
    auto account = currentAccount();
    if (!account) return std::wstring();
    auto coin = frameCoin();
    const std::string& site = account->getFirstNamePart();
    if (!coin || coin->getSite() != site)
        return site == "cn" ? L"中国站账户不能操作国际站币种" : L"国际站账户不能操作中国站币种";
    if (coin->kind == NData::COIN_FUTURES) return L"暂不支持合约交易";
    if (editor_ && !editor_->isBalanceEnough()) return L"您的余额不足";
    return std::wstring();
}

bool UISpotOrderTrade::coinTradable() const {
    auto account = currentAccount();
    auto coin = frameCoin();
    return account && coin && coin->getSite() == account->getFirstNamePart() && coin->kind != NData::COIN_FUTURES;
}

void UISpotOrderTrade::checkTradability() {
    if (editor_) editor_->setErrorText(tradabilityText());
}

void UISpotOrderTrade::updateTradeButton() {
    if (!trade_) return;
    // Off on every form while the page's order is on its way.
    const bool enabled = coinTradable() && !orderOnItsWay();
    trade_->SetEnabled(enabled);
    trade_->SetBkColor(enabled ? (buy_ ? kUISpotOrderTradeBuyColour : kUISpotOrderTradeSellColour)
                               : kUISpotOrderTradeDisabledColour);
}

void UISpotOrderTrade::updateBalanceLabel() {
    if (!editor_) return;
    // Money with 2 decimals on the buy page, coins with 4 on the sell page; cut, never
    // rounded up, and printed with all their decimals.
    const std::wstring text = Util::doubleToWStringTruncated(editor_->getBalance(), buy_ ? 2 : 4, false);
    uiSpotOrderTradeSetFixedText(free_, text, uiSpotOrderTradeNumberWidth(text));
}

void UISpotOrderTrade::updateConvertibleLabel() {
    if (!editor_ || !canTrade_) return;
    canTrade_->SetText(Util::doubleToWStringTruncated(editor_->getConvertedBalance(), buy_ ? 4 : 2, false).c_str());
}

void UISpotOrderTrade::updatePasswordRow() {
    if (passwordRow_ && editor_) passwordRow_->SetVisible(editor_->getNeedTradePassword());
    clearPassword();
}

void UISpotOrderTrade::updatePasswordPlaceholder() {
    if (passwordHint_ && password_) passwordHint_->SetVisible(password_->GetText().empty());
}

void UISpotOrderTrade::clearPassword() {
    if (password_) password_->SetText(L"");
    updatePasswordPlaceholder();
}

void UISpotOrderTrade::setAlert(const std::wstring& text) {
    if (!alert_) return;
    // With nothing else to say, the form shown says that the page's order is on its way.
    const std::wstring shown = text.empty() && orderOnItsWay() ? std::wstring(kUISpotOrderTradeSending) : text;
    // Green for a placed order (also one said with its account's name), red for every
    // complaint and failure.
    const std::wstring placed = kUISpotOrderTradePlaced;
    const bool wasPlaced =
        shown.size() >= placed.size() && shown.compare(shown.size() - placed.size(), placed.size(), placed) == 0;
    if (auto* label = dynamic_cast<CLabelUI*>(alert_))
        label->SetTextColor(wasPlaced ? kUISpotOrderTradeBuyColour : kUISpotOrderTradeFailureColour);
    alert_->SetText(shown.c_str());
}

// ---- notifications ----

void UISpotOrderTrade::Notify(TNotifyUI& msg) {
    if (!active) return;
    if (panel_) panel_->Notify(msg);
    if (msg.sType == DUI_MSGTYPE_ITEMSELECT && type_ && msg.pSender == type_) {
        unseenOutcome_.clear();
        if (editor_) editor_->setErrorText(L"");
        switchPanel();
        publishOrderKind();
    } else if (msg.sType == DUI_MSGTYPE_TEXTCHANGED) {
        updatePasswordPlaceholder();
        if (password_ && msg.pSender == password_ && editor_) editor_->setErrorText(L"");
    } else if (msg.sType == DUI_MSGTYPE_CLICK && trade_ && msg.pSender == trade_) {
        // One order at a time: a click while one is on its way starts nothing and leaves
        // everything of that order as it is.
        if (!orderOnItsWay()) onTradeClicked();
    }
}

void UISpotOrderTrade::onOrderBookClicked(double price, double amount) {
    auto account = currentAccount();
    if (!account) return;
    OrderKindSelection* kinds = getOrderKindSelection();
    if (kinds->getKind() != ORDER_KIND_LIMIT && kinds->getKind() != ORDER_KIND_MARKET)
        kinds->selectKind(ORDER_KIND_LIMIT);
    auto coin = frameCoin();
    if (editor_ && coin && coin->getSite() == account->getFirstNamePart()) editor_->setPriceAndAmount(price, amount);
}

// ---- placing an order ----

void UISpotOrderTrade::onTradeClicked() {
    unseenOutcome_.clear();
    if (!panel_ || !editor_) return;
    // The button is off for a coin the account may not trade; a click that still arrives
    // sends nothing.
    if (currentAccount() && !coinTradable()) {
        checkTradability();
        return;
    }
    // A number typed with a separator its edit cannot take is no number: nothing goes out.
    if (const wchar_t* refused = panel_->refuseTypedInput()) {
        editor_->setErrorText(refused);
        return;
    }
    const wchar_t* item = selectedItem();
    const std::wstring name = item ? item : L"";
    if (name == L"limit" || name == L"market") {
        placeTradeOrder();
        return;
    }
    auto account = currentAccount();
    if (!account) return;
    auto settings = NData::AccountSettingsManager::getInstance()->getSettings(account->getName());
    if (!settings || !settings->strategyOrdersEnabled) {
        editor_->setErrorText(kUISpotOrderTradeNoStrategy);
        return;
    }
    using namespace Velmor::TASK;
    if (name == L"trail") {
        if (buy_)
            placeStrategyOrder<SpotTrailBuyTask>(&UISpotOrderTradeEdit::fillTrailParams, false);
        else
            placeStrategyOrder<SpotTrailSellTask>(&UISpotOrderTradeEdit::fillTrailParams, false);
    } else if (name == L"iceberg") {
        if (buy_)
            placeStrategyOrder<SpotIcebergBuyTask>(&UISpotOrderTradeEdit::fillIcebergParams, true);
        else
            placeStrategyOrder<SpotIcebergSellTask>(&UISpotOrderTradeEdit::fillIcebergParams, true);
    } else if (name == L"twap") {
        if (buy_)
            placeStrategyOrder<SpotTWAPBuyTask>(&UISpotOrderTradeEdit::fillTWAPParams, false);
        else
            placeStrategyOrder<SpotTWAPSellTask>(&UISpotOrderTradeEdit::fillTWAPParams, false);
    } else if (name == L"oco") {
        if (buy_)
            placeStrategyOrder<SpotOcoBuyTask>(&UISpotOrderTradeEdit::fillOcoParams, true);
        else
            placeStrategyOrder<SpotOcoSellTask>(&UISpotOrderTradeEdit::fillOcoParams, true);
    } else if (name == L"trigger") {
        if (buy_)
            placeStrategyOrder<SpotTriggerBuyTask>(&UISpotOrderTradeEdit::fillTriggerParams, false);
        else
            placeStrategyOrder<SpotTriggerSellTask>(&UISpotOrderTradeEdit::fillTriggerParams, false);
    }
}

void UISpotOrderTrade::placeTradeOrder() {
    API::SpotTradeRequestParam param;
    auto account = currentAccount();
    if (!account || !frame_ || !panel_->fillTradeParams(param)) {
        refuseOrder();
        return;
    }
    if (refuseMissingPassword()) return;
    param.account = account;
    param.symbol = buildSymbol(*account, frame_->getCoinKey());
    param.tradePwd = Util::wideToAnsi(password_ ? password_->GetText() : std::wstring());
    auto task = std::make_shared<TASK::SpotTradeRequestTask>(param);
    Util::secureErase(param.tradePwd);
    startOrderTask(task);
}

template <class Task, class Record>
void UISpotOrderTrade::placeStrategyOrder(bool (UISpotOrderTradeEdit::*fill)(Record&), bool writeType) {
    Record record;
    auto account = currentAccount();
    if (!account || !frame_ || !(panel_->*fill)(record)) {
        refuseOrder();
        return;
    }
    if (refuseMissingPassword()) return;
    record.site = account->getFirstNamePart();
    record.tradePwd = Util::wideToAnsi(password_ ? password_->GetText() : std::wstring());
    if (writeType) record.type = buy_ ? "1" : "2";
    record.symbol = frame_->getCoinKey().find("BTC") != std::string::npos ? "0" : "1";
    auto task = std::make_shared<Task>(record, account);
    Util::secureErase(record.tradePwd);
    startOrderTask(task);
}

void UISpotOrderTrade::refuseOrder() {
    const std::wstring message = editor_->validate();
    panel_->focusInvalidField();
    editor_->setErrorText(message);
}

bool UISpotOrderTrade::refuseMissingPassword() {
    if (!editor_ || !editor_->getNeedTradePassword() || !password_) return false;
    // Blanks alone are no password: a stray space would go out as the password the exchange
    // then counts as a wrong try. What is typed is kept and sent as it stands otherwise.
    if (std::wstring(password_->GetText()).find_first_not_of(L" \t\u3000\u00a0") != std::wstring::npos) return false;
    editor_->setErrorText(kUISpotOrderTradeEnterPassword);
    if (active) password_->SetFocus();
    return true;
}

void UISpotOrderTrade::startOrderTask(const std::shared_ptr<OS::Task>& task) {
    task->stateChanged.add(&orderTaskCallback_);
    orderTask_ = task;
    // The form the order was sent from: it is emptied once the order is placed.
    orderEditor_ = editor_;
    if (OS::TaskManager::getInstance()->addTask(task)) return;
    // An order of the same work still waits for its answer elsewhere (the other page's, say):
    // this click starts nothing and says why.
    task->stateChanged.remove(&orderTaskCallback_);
    orderTask_.reset();
    orderEditor_.reset();
    editor_->setErrorText(kUISpotOrderTradeBusy);
}

void UISpotOrderTrade::onOrderTaskChanged(const OS::Task& task) {
    if (&task != orderTask_.get()) return;
    const auto* accountTask = dynamic_cast<const TASK::AccountTask*>(&task);
    if (!accountTask) return;
    // Held here: the answer's own steps may let go of the members.
    const std::shared_ptr<OS::Task> held = orderTask_;
    const std::shared_ptr<Editor> sender = orderEditor_;
    const OS::TaskState state = task.getState();
    std::wstring message = accountTask->getErrorText();
    // The account still counts while it is logged in.
    std::shared_ptr<NData::Account> account = accountTask->getAccount();
    // Another account was made current meanwhile: the outcome is said with the name of the
    // account it belongs to, so that it is not read as the current one's.
    const std::shared_ptr<NData::Account> current = currentAccount();
    const bool ownAccount = !account || (current && current->getName() == account->getName());
    const std::wstring owner = ownAccount ? std::wstring() : account->displayName + L"：";
    if (account && !account->isLoggedIn()) account.reset();

    // A cancel asked for meanwhile takes nothing back: the request has gone out and is
    // never withdrawn, so the order is still on its way until the task has ended.
    const bool onItsWay = state == OS::TASK_RUNNING || state == OS::TASK_CANCELLING;
    if (sender) sender->submitting = onItsWay;
    if (onItsWay) {
        updateTradeButton();
        if (active && editor_) editor_->setErrorText(kUISpotOrderTradeSending);
        return;
    }
    // The order has ended, whatever form or tab is shown now: the page is free for the next
    // one, and the outcome is said on the form shown.
    held->stateChanged.remove(&orderTaskCallback_);
    orderTask_.reset();
    orderEditor_.reset();
    updateTradeButton();
    switch (state) {
        case OS::TASK_SUCCEEDED:
            if (account) refreshUserInfo(account);
            clearPassword();
            if (sender) sender->reset();
            sayOutcome(owner + kUISpotOrderTradePlaced);
            if (auto* manager = NData::SpotAccountManager::getInstance()) manager->refreshCurrentAccount();
            break;
        case OS::TASK_FAILED:
            // An answer that never came (or says nothing) leaves the order's fate open: it
            // may have been placed. It is not sent again; the lists tell.
            if (message.empty() || uiSpotOrderTradeAnswerLost(task)) message = API::kOutcomeUnknownText;
            clearPassword();
            sayOutcome(owner + message);
            if (uiSpotOrderTradePasswordRefusal(message) && account) {
                NData::AccountSettingsManager::getInstance()->setTradePasswordEnabled(account->getName(), 0);
                // The forms now show the current account's: they ask for its password only
                // when the refusal was its own.
                if (ownAccount) {
                    if (sender) sender->setNeedTradePassword(true);
                    if (editor_) editor_->setNeedTradePassword(true);
                    if (active && password_) password_->SetFocus();
                }
            }
            break;
        default:
            // Ended as cancelled: its answer is no longer awaited, and the order may have
            // been placed all the same. It is not sent again; the lists tell.
            clearPassword();
            sayOutcome(owner + API::kOutcomeUnknownText);
            break;
    }
}

bool UISpotOrderTrade::orderOnItsWay() const { return orderEditor_ && orderEditor_->submitting; }

void UISpotOrderTrade::sayOutcome(const std::wstring& text) {
    // Kept until the trader acts: a page hidden now says it when it is back, and a page
    // about to be set up again (shown a moment ago) says it once more afterwards.
    unseenOutcome_ = text;
    if (!active || !editor_) return;
    editor_->setErrorText(text);
    // Also when the form's text did not change: the line no longer says the order is on its way.
    setAlert(editor_->getErrorText());
}

void UISpotOrderTrade::sayOrderState() {
    if (!editor_) return;
    if (orderOnItsWay())
        editor_->setErrorText(kUISpotOrderTradeSending);
    else if (!unseenOutcome_.empty())
        editor_->setErrorText(unseenOutcome_);
    unseenOutcome_.clear();
}

void UISpotOrderTrade::refreshUserInfo(const std::shared_ptr<NData::Account>& account) {
    auto* accounts = NData::AccountList::getInstance();
    auto listed = accounts ? accounts->find(account->getName()) : nullptr;
    if (!listed) return;
    dropUserInfoTask();
    auto task = std::make_shared<TASK::UserInfoRequestTask>(listed);
    task->succeeded.add(&userInfoLoadedCallback_);
    task->failed.add(&userInfoFailedCallback_);
    userInfoTask_ = task;
    OS::TaskManager::getInstance()->addTask(task);
}

void UISpotOrderTrade::onUserInfoLoaded(const OS::Task& task) {
    const auto* info = dynamic_cast<const TASK::UserInfoRequestTask*>(&task);
    std::shared_ptr<NData::Account> account = info ? info->getAccount() : nullptr;
    dropUserInfoTask();
    auto current = currentAccount();
    if (!editor_ || !account || !current || current->getName() != account->getName()) return;
    auto settings = NData::AccountSettingsManager::getInstance()->getSettings(account->getName());
    editor_->setNeedTradePassword(!(settings && settings->tradePasswordEnabled));
}

void UISpotOrderTrade::dropUserInfoTask() {
    if (!userInfoTask_) return;
    userInfoTask_->succeeded.remove(&userInfoLoadedCallback_);
    userInfoTask_->failed.remove(&userInfoFailedCallback_);
    userInfoTask_.reset();
}
