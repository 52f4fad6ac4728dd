/*
 * Lists the open futures positions of the current account for the frame's coin and closes them in
 * part or whole. Showing the window picks the account, the margin mode and the position list, then
 * subscribes to the models; hiding it undoes the subscriptions. Structural changes refill the rows
 * through rebuildRows, while ticker and position updates rewrite only the live cells and leave the
 * two edits alone. A close runs as a task held in closing under its position key, which keeps that
 * position's buttons disabled until the task ends.
 */
#include "ui/futures/UIFuturesHoldPositionList.h"

#include <cmath>

#include "chart/ui/NumericInputFilter.h"
#include "core/NamePath.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "futures/FuturesAccountManager.h"
#include "futures/FuturesNumbers.h"
#include "futures/FuturesPositionManager.h"
#include "model/Account.h"
#include "model/Coin.h"
#include "model/DisplaySigns.h"
#include "model/Ticker.h"
#include "store/PropertyManager.h"
#include "tasks/FuturesOrderTasks.h"
#include "ui/futures/FuturesChangeBondWnd.h"
#include "ui/futures/FuturesWindowSupport.h"

using namespace Velmor;

namespace {

// A closing price is typed with the places the trade window's price takes (BTC 2, LTC 3 in
// dollars; one fewer in yuan), so the row never sends a place the window could not; an
// amount with four in coins, in whole contracts otherwise.
int flatPriceDecimals(const std::string& coin) {
    // For BTC this gives 2 places in dollars and 1 in yuan, for another coin 3 and 2.
    const bool yuan = NData::PropertyManager::getInstance()->getInt64("showCurrencyType") != 0;
    return (coin == "BTC" ? 2 : 3) - (yuan ? 1 : 0);
}
int flatAmountDecimals() { return NData::PropertyManager::getInstance()->getInt64("showContractType") == 1 ? 4 : 0; }

const wchar_t* const kFlatPriceMissingText = L"请输入有效价格";
const wchar_t* const kFlatAmountMissingText = L"请输入有效数量";
// The free amount is appended to this text, and Notify recognises the message by this beginning
// when it decides whether to clear it. Keep it the first part of the message.
const wchar_t* const kFlatAmountOverText = L"输入的数量超过了可平数量";

// An amount above what the position holds free is refused, never cut down to it: the trader
// decides what to close. The edit's user data is that free amount, in the edit's unit.
std::wstring overFreeAmountText(CEditUI* amount) {
    // fillRow and onContractTypeChanged store this user data together with the edit's text, so
    // both are in the same unit.
    const std::wstring free = amount->GetUserData();
    // Written as a negated comparison so that a text that reads as NaN gives no message here; the
    // other checks deal with it.
    if (!(readNumericText(amount->GetText()) > readNumericText(free))) return std::wstring();
    return kFlatAmountOverText + free;
}

// The enumerators are used as column indexes into the rows, so their order must match the entries
// of holdColumns. A column added in one place only would shift the writes into wrong cells.
enum HoldColumn {
    kHoldFuture, kHoldLever, kHoldAmount, kHoldAvailable, kHoldBond, kHoldAvgPrice, kHoldProfit, kHoldProfitRate,
    kHoldForcePrice, kHoldFlatPrice, kHoldFlatAmount, kHoldSell, kHoldSellAll,
};

// Each entry pairs the name of a cell in the row layout with the header item it belongs to. Notify
// and closePosition look for the edits and buttons by these same cell names, so a renamed cell
// must be changed there too.
std::vector<OrderListColumn> holdColumns() {
    return {
        {L"label_future", L"lhi_future"},
        {L"label_lever", L"lhi_lever"},
        {L"label_positionAmount", L"lhi_positionAmount"},
        {L"label_availableAmount", L"lhi_availableAmount"},
        {L"btn_bond", L"lhi_bond"},
        {L"label_avg_price", L"lhi_avg_price"},
        {L"label_profit", L"lhi_profit"},
        {L"label_deal_profit_rate", L"lhi_deal_profit_rate"},
        {L"label_force_price", L"lhi_force_price"},
        {L"edit_flat_price", L"lhi_flat_price"},
        {L"edit_flat_amount", L"lhi_flat_amount"},
        // The two buttons keep their own widths.
        {L"sell", nullptr},
        {L"sell_all", nullptr},
    };
}

// DT_VCENTER works only together with DT_SINGLELINE, so the two flags stay together.
const UINT kHoldRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
const UINT kHoldCentre = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
const wchar_t* const kHoldBondImage = L"file='futures_bond_btn.png' dest='0,4,16,20'";

}  // namespace

// The callbacks are only created here. They are attached when the window is shown, or for
// closeCallback when a close starts, and stay members so that they can be removed by address.
UIFuturesHoldPositionList::UIFuturesHoldPositionList(const std::string& frameName)
    : FrameNamedObject(frameName), frame(FuturesUi::frameOf(frameName)),
      rows(L"futures_hold_position_list_item.xml", holdColumns()) {
    onAccountSelectedCallback = [this](Util::List<std::shared_ptr<NData::Account>>*, const int&) { onAccountSelected(); };
    // coinText is the second part of the coin key and feeds the sign put before bond and profit.
    // It is set before the refresh because fillRow reads it; an empty key leaves the list as it
    // is.
    onFrameChanged = [this](NData::Frame& f) {
        if (f.getCoinKey().empty()) return;
        const NData::NamePath name(f.getCoinKey());
        if (name.getParts().size() >= 2) coinText = name.getPart(1);
        refreshPositions(false);
    };
    onPositionAdded = [this](Util::List<std::shared_ptr<NData::FuturesPosition>>*, const int&) { rebuildRows(); };
    // The index comes from the model, which may hold more positions than there are rows, so it is
    // checked against both. Only the live cells are rewritten, which keeps a price or amount that
    // is being typed.
    onPositionReplaced = [this](Util::List<std::shared_ptr<NData::FuturesPosition>>*, const int& index) {
        if (positions && index >= 0 && index < positions->size() && rows.isShown(index))
            updateRowProfit(*positions->get(index), index);
    };
    // The focus leaves the edits at once, but the rebuild is posted, so the rows are not refilled
    // inside the list's own notification. When it runs it reads the list as it is then.
    onPositionRemoved = [this](Util::List<std::shared_ptr<NData::FuturesPosition>>*, const int&) {
        releaseEditFocus();
        handler.post([this] { rebuildRows(); });
    };
    onPositionsCleared = [this](Util::List<std::shared_ptr<NData::FuturesPosition>>*) {
        releaseEditFocus();
        rows.showNoData();
    };
    // The margin display is worked out first, because the rebuild uses it to show or hide columns.
    onAccountSettingsChanged = [this](const std::string&) {
        recomputeMarginDisplay();
        // The columns follow the mode at once, also when the list itself is the same.
        refreshPositions(true);
    };
    onTickerChangedCallback = [this](Util::List<std::shared_ptr<NData::Ticker>>*, const int&) { onTickerChanged(); };
    onPropertyChanged = [this](int code) {
        if (code == 0) onCurrencyTypeChanged();
        else if (code == 1) onContractTypeChanged();
    };
    // Forced, because the rows take the contract's type label from the coin list: the texts can
    // change while the position list stays the same object.
    onCoinListChanged = [this](Util::List<std::shared_ptr<NData::Coin>>*, const int&) { refreshPositions(true); };
    // Only the estimate below the rows depends on this map here. It is skipped when the shown
    // account is no longer the current one.
    onPositionMapChanged = [this](Util::Map<std::string, std::shared_ptr<NData::FuturesPositionList>>*, const std::string&) {
        std::shared_ptr<NData::Account> current = FuturesUi::currentAccount();
        if (!account || !current || current->getName() != account->getName()) return;
        updateCrossLiquidationLabel(coinWord(), L"$", 0);
    };
    // The notification names only the task, so its position key is found by comparing addresses in
    // closing. A task that is not there is ignored.
    closeCallback = [this](const OS::Task& t) {
        for (const auto& entry : closing)
            if (entry.second.get() == &t) {
                // The key is copied because onCloseEnded erases the entry it lives in. The return
                // afterwards matters as well: the loop's iterator is invalid once that entry is
                // gone.
                const std::string key = entry.first;
                onCloseEnded(key, t);
                return;
            }
    };
}

UIFuturesHoldPositionList::~UIFuturesHoldPositionList() {
    // A close task may outlive this window, as the task manager was given it too. Taking the
    // callback off keeps it from calling into a destroyed list.
    for (const auto& entry : closing) entry.second->stateChanged.remove(&closeCallback);
    frame->coinChanged.remove(&onFrameChanged);
    unsubscribeModels();
}

// Controls missing from the layout stay null and are tested where they are used. The alert row is
// added only when the rows could be attached.
void UIFuturesHoldPositionList::InitWindow() {
    crossForcePrice = m_PaintManager.FindControl(L"cross_force_price");
    closeAlert = m_PaintManager.FindControl(L"close_alert");
    leverHeader = m_PaintManager.FindControl(L"lhi_lever");
    forcePriceHeader = m_PaintManager.FindControl(L"lhi_force_price");
    futureHeader = m_PaintManager.FindControl(L"lhi_future");
    if (rows.attach(*this)) rows.addAlertRow();
}

LRESULT UIFuturesHoldPositionList::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    // Left FALSE so that the message goes on to its normal handling; this window only takes note
    // of being shown or hidden.
    bHandled = FALSE;
    if (uMsg != WM_SHOWWINDOW) return 0;
    if (wParam) onShown();
    else onHidden();
    return 0;
}

// Account, coin text and margin display are set before refreshPositions, since filling the rows
// reads all three.
void UIFuturesHoldPositionList::onShown() {
    // With no current account the one from the last time is kept.
    if (std::shared_ptr<NData::Account> current = FuturesUi::currentAccount()) account = current;
    if (!frame->getCoinKey().empty()) {
        const NData::NamePath name(frame->getCoinKey());
        if (name.getParts().size() >= 2) coinText = name.getPart(1);
    }
    recomputeMarginDisplay();
    refreshPositions(false);
    frame->coinChanged.add(&onFrameChanged);
    subscribeModels();
}

// unsubscribeModels must run while positions still points to the list, or its callbacks would stay
// attached. Dropping the list afterwards makes the next show see a list as new and fill the rows
// again. Closes under way are not cancelled, and closeCallback stays on them.
void UIFuturesHoldPositionList::onHidden() {
    frame->coinChanged.remove(&onFrameChanged);
    unsubscribeModels();
    positions.reset();
    rows.clearSelection();
}

// 1 stands for fixed margin and is also the value without an account; 2 stands for cross margin.
// The columns, the bond button and the liquidation estimate follow this number.
void UIFuturesHoldPositionList::recomputeMarginDisplay() {
    marginDisplay = 1;
    if (!account) return;
    marginDisplay =
        NData::AccountSettingsManager::getInstance()->getSettings(account->getName())->futuresMarginMode == NData::BOND_FIXED
            ? 1
            : 2;
}

// Gives the frame's coin only if it is a futures contract of the account's own site, and null
// otherwise. refreshPositions takes null to mean that there are no positions to show.
std::shared_ptr<NData::Coin> UIFuturesHoldPositionList::frameContract() const {
    if (!account || frame->getCoinKey().empty()) return nullptr;
    std::shared_ptr<NData::Coin> coin = NData::CoinList::getInstance()->find(frame->getCoinKey());
    if (!coin || coin->kind != NData::COIN_FUTURES || coin->getSite() != account->getFirstNamePart()) return nullptr;
    return coin;
}

std::string UIFuturesHoldPositionList::coinWord() const { return FuturesUi::coinWordOf(*frame); }

std::wstring UIFuturesHoldPositionList::coinSign() const { return NData::getCoinSign(coinText); }

// Without force this does nothing when the position list is the same object as before, so repeated
// calls do not overwrite the edits. Force is for changes in how the same list is shown.
void UIFuturesHoldPositionList::refreshPositions(bool force) {
    if (!account) return;
    if (!frameContract()) {
        rows.showNoData();
        if (crossForcePrice) crossForcePrice->SetVisible(false);
        return;
    }
    std::shared_ptr<NData::FuturesPositionList> list =
        NData::FuturesPositionManager::getInstance()->getPositions(coinWord(), account);
    if (list == positions && !force) return;
    // The callbacks come off the old list before positions is replaced, and go onto the new one
    // after it; in another order they would be removed from the wrong list.
    unsubscribeModels();
    positions = list;
    subscribeModels();
    rebuildRows();
}

// Positions beyond the rows the list can show are left out, so the loops over rows stay within
// both.
int UIFuturesHoldPositionList::rowCount() const {
    if (!positions) return 0;
    return positions->size() < OrderListRows::kMaxRows ? positions->size() : OrderListRows::kMaxRows;
}

// Refills the rows in full, both edits included, so text typed there is replaced. A null list
// counts as zero rows, and the fill function, which dereferences the list, is then not needed.
void UIFuturesHoldPositionList::rebuildRows() {
    showMarginColumns();
    const int count = positions ? positions->size() : 0;
    rows.refresh(count, [this](int row, int index) { fillRow(row, *positions->get(index)); });
    if (account) updateCrossLiquidationLabel(coinWord(), L"$", 0);
}

// Lever and forced price per position are shown in fixed margin only. In cross margin the single
// estimate in crossForcePrice takes their place.
void UIFuturesHoldPositionList::showMarginColumns() {
    const bool fixed = marginDisplay == 1;
    if (leverHeader) leverHeader->SetVisible(fixed);
    if (forcePriceHeader) forcePriceHeader->SetVisible(fixed);
}

// Returns 0 when the contract has no ticker yet, and the callers format with that.
double UIFuturesHoldPositionList::lastPriceOf(const NData::FuturesPosition& position) const {
    std::shared_ptr<NData::Ticker> ticker = NData::TickerList::getInstance()->find(position.coinKey);
    return ticker ? ticker->last : 0;
}

void UIFuturesHoldPositionList::fillRow(int index, NData::FuturesPosition& position) {
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    const double last = lastPriceOf(position);
    // The two format calls come first because the cells below copy the texts they leave in the
    // position.
    position.formatValueText(last, static_cast<int>(settings->getInt64("showCurrencyType")),
                             NData::getDisplayCurrencySign(*settings));
    position.formatAmountText(NData::getContractLabel(*settings, frame->getCoinKey()),
                              static_cast<int>(settings->getInt64("showContractType")));
    const bool longSide = position.direction == NData::POSITION_LONG;
    const bool fixed = marginDisplay == 1;
    const std::wstring sign = coinSign();
    std::shared_ptr<NData::Coin> contract = NData::CoinList::getInstance()->findByContractId(position.contractId);
    const std::wstring label = (longSide ? L"多-" : L"空-") + (contract ? contract->getContractTypeLabel() : std::wstring()) +
                               position.dateText;
    rows.write(index, kHoldFuture, label, 0, longSide ? 0xFF068814 : 0xFFFF0000);
    if (CControlUI* lever = rows.write(index, kHoldLever, position.leverText, kHoldCentre)) lever->SetVisible(fixed);
    rows.write(index, kHoldAmount, position.amountUnitText, kHoldRight);
    rows.write(index, kHoldAvailable, position.availableUnitText, kHoldRight);
    const std::wstring key = Util::ansiToWide(position.positionKey);
    // The button carries the position key as user data, which Notify reads back on a click. In
    // cross margin it loses its picture and is disabled, so it serves as a plain label.
    if (CControlUI* bond = rows.write(index, kHoldBond, sign + position.bondText, kHoldRight)) {
        bond->SetUserData(key.c_str());
        if (auto* button = dynamic_cast<CButtonUI*>(bond)) button->SetNormalImage(fixed ? kHoldBondImage : L"");
        bond->SetEnabled(fixed);
    }
    rows.write(index, kHoldAvgPrice, position.costPriceSignText, kHoldRight);
    rows.write(index, kHoldProfit, sign + position.getUnrealisedProfitText(), kHoldRight);
    rows.write(index, kHoldProfitRate,
               longSide ? position.getLongProfitRateText(last) : position.getShortProfitRateText(last), kHoldRight);
    if (CControlUI* force = rows.write(index, kHoldForcePrice, position.flatPriceSignText, kHoldRight))
        force->SetVisible(fixed);
    // The edit starts with the last price. The row controls are used again on later fills, so the
    // input rule is attached only if there is none; it asks for the decimals through a function
    // and so follows a change of coin or currency.
    if (auto* price = dynamic_cast<CEditUI*>(rows.write(index, kHoldFlatPrice, position.lastPriceText, DT_RIGHT))) {
        price->SetMaxChar(12);
        if (!price->GetInputRule()) attachNumericInput(price, [this] { return flatPriceDecimals(coinWord()); });
    }
    if (auto* amount = dynamic_cast<CEditUI*>(rows.write(index, kHoldFlatAmount, position.closeAmountText, DT_RIGHT))) {
        amount->SetMaxChar(12);
        if (!amount->GetInputRule()) attachNumericInput(amount, flatAmountDecimals);
        // This is the free amount that overFreeAmountText and closePosition compare the typed one
        // with. It has to be renewed whenever the edit's text is written in another unit.
        amount->SetUserData(position.closeAmountText.c_str());
    }
    // Closing a long position sells, closing a short one buys.
    const bool running = closing.count(position.positionKey) != 0;
    for (int column : {kHoldSell, kHoldSellAll}) {
        auto* button = dynamic_cast<CButtonUI*>(rows.cell(index, column));
        if (!button) continue;
        button->SetBkColor(longSide ? FuturesUi::kSellRed : FuturesUi::kBuyGreen);
        button->SetHotBkColor(longSide ? FuturesUi::kSellRedHot : FuturesUi::kBuyGreenHot);
        button->SetUserData(key.c_str());
        // A close in progress disables both buttons of the position. startClose and onCloseEnded
        // call rebuildRows to bring this state up to date.
        button->SetEnabled(!running);
    }
}

void UIFuturesHoldPositionList::updateRowProfit(NData::FuturesPosition& position, int index) {
    const double last = lastPriceOf(position);
    // In cross margin the position's texts are renewed for the account first; formatting for the
    // display currency comes after it and so has the last word.
    if (marginDisplay == 2 && account) position.updateTexts(account);
    const std::wstring sign = coinSign();
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    // A position pushed since the last fill has its price texts in dollars until it is
    // formatted for the display currency.
    position.formatValueText(last, static_cast<int>(settings->getInt64("showCurrencyType")),
                             NData::getDisplayCurrencySign(*settings));
    rows.write(index, kHoldProfit, sign + position.getUnrealisedProfitText());
    rows.write(index, kHoldProfitRate, position.direction == NData::POSITION_LONG ? position.getLongProfitRateText(last)
                                                                                  : position.getShortProfitRateText(last));
    rows.write(index, kHoldBond, sign + position.bondText);
    rows.write(index, kHoldForcePrice, position.flatPriceSignText);
}

// A frame coin that is missing or not a futures contract empties the rows. Otherwise each visible
// row is recalculated from its own contract's ticker, whichever ticker has changed.
void UIFuturesHoldPositionList::onTickerChanged() {
    std::shared_ptr<NData::Coin> coin = NData::CoinList::getInstance()->find(frame->getCoinKey());
    if (!coin || coin->kind != NData::COIN_FUTURES) {
        rows.showNoData();
        return;
    }
    if (!positions || positions->isEmpty()) return;
    rows.setHeaderDragable(true);
    const int n = rowCount();
    // Stops at the first row that is not shown, even if the model already holds more positions.
    for (int i = 0; i < n && rows.isShown(i); ++i) updateRowProfit(*positions->get(i), i);
}

void UIFuturesHoldPositionList::onCurrencyTypeChanged() {
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    const int mode = static_cast<int>(settings->getInt64("showCurrencyType"));
    const std::wstring sign = NData::getDisplayCurrencySign(*settings);
    if (positions && !positions->isEmpty()) {
        rows.setHeaderDragable(true);
        const int n = rowCount();
        for (int i = 0; i < n && rows.isShown(i); ++i) {
            NData::FuturesPosition& p = *positions->get(i);
            p.formatValueText(lastPriceOf(p), mode, sign);
            rows.write(i, kHoldAvgPrice, p.costPriceSignText);
            rows.write(i, kHoldForcePrice, p.flatPriceSignText);
            // This also replaces a price the user typed, as that number was meant in the former
            // currency.
            rows.write(i, kHoldFlatPrice, p.lastPriceText);
        }
    }
    if (account) updateCrossLiquidationLabel(coinWord(), sign, mode);
}

// The unit setting 1 means coins, other values whole contracts. Amount, free amount and the
// closing edit are rewritten together so that a row does not mix units.
void UIFuturesHoldPositionList::onContractTypeChanged() {
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    const int unit = static_cast<int>(settings->getInt64("showContractType"));
    const std::wstring label = NData::getContractLabel(*settings, frame->getCoinKey());
    if (!positions || positions->isEmpty()) return;
    rows.setHeaderDragable(true);
    const int n = rowCount();
    for (int i = 0; i < n && rows.isShown(i); ++i) {
        NData::FuturesPosition& p = *positions->get(i);
        p.formatAmountText(label, unit);
        rows.write(i, kHoldAmount, p.amountUnitText);
        rows.write(i, kHoldAvailable, p.availableUnitText);
        // The edit's maximum follows the new unit.
        if (CControlUI* amount = rows.write(i, kHoldFlatAmount, p.closeAmountText))
            amount->SetUserData(p.closeAmountText.c_str());
    }
}

// Rounds the estimate up at the places of the currency: for BTC 5000.001 becomes 5000.01 in
// dollars. With a rate of 7 the yuan figure comes from the unrounded value, 35000.007, and becomes
// 35000.1, so it is rounded only once.
void UIFuturesHoldPositionList::updateCrossLiquidationLabel(const std::string& coin, const std::wstring& sign,
                                                            int showCurrencyType) {
    if (!crossForcePrice || !account) return;
    const double v = NData::FuturesAccountManager::getInstance()->getEstimatedLiquidationPrice(coin, account);
    const bool btc = coin == "BTC";
    std::wstring text = NData::figureText(v, btc ? 2 : 3, NData::Rounding::Up);
    if (showCurrencyType == 1) {
        const double rate = NData::PropertyManager::getInstance()->getDouble("usdCnyRate");
        text = NData::figureText(v * rate, btc ? 1 : 2, NData::Rounding::Up);
    }
    crossForcePrice->SetText((L"根据您的权益和持仓情况,预估爆仓价格为：" + sign + text).c_str());
    // The estimate is for the account as a whole, so it appears in cross margin only, and only
    // with at least one position.
    crossForcePrice->SetVisible(marginDisplay != 1 && positions && !positions->isEmpty());
}

void UIFuturesHoldPositionList::onAccountSelected() {
    // Cleared first, so that with no account selected the later refreshes stop at their account
    // check instead of showing the former account's positions.
    account.reset();
    std::shared_ptr<NData::Account> current = FuturesUi::currentAccount();
    if (!current) return;
    account = current;
    recomputeMarginDisplay();
    refreshPositions(false);
    subscribeModels();
}

// The first three subscriptions are made even without a position list, since a change of account,
// settings or coins is what can bring one. The others only serve rows that exist and need
// positions to be set.
void UIFuturesHoldPositionList::subscribeModels() {
    NData::AccountList::getInstance()->currentChanged.add(&onAccountSelectedCallback);
    NData::AccountSettingsManager::getInstance()->changed.add(&onAccountSettingsChanged);
    NData::CoinList::getInstance()->replaced.add(&onCoinListChanged);
    if (!positions) return;
    NData::PropertyManager::getInstance()->changeListeners.add(&onPropertyChanged);
    NData::TickerList::getInstance()->replaced.add(&onTickerChangedCallback);
    positions->added.add(&onPositionAdded);
    positions->replaced.add(&onPositionReplaced);
    positions->removed.add(&onPositionRemoved);
    positions->cleared.add(&onPositionsCleared);
    NData::Account2FuturesPositionList::getInstance()->replaced.add(&onPositionMapChanged);
}

// Mirrors subscribeModels and must be called before positions is changed or reset. The singletons
// are peeked at and may be null, so each is checked.
void UIFuturesHoldPositionList::unsubscribeModels() {
    if (auto* l = NData::AccountList::peekInstance()) l->currentChanged.remove(&onAccountSelectedCallback);
    if (auto* l = NData::AccountSettingsManager::peekInstance()) l->changed.remove(&onAccountSettingsChanged);
    if (auto* l = NData::CoinList::peekInstance()) l->replaced.remove(&onCoinListChanged);
    if (positions) {
        positions->added.remove(&onPositionAdded);
        positions->replaced.remove(&onPositionReplaced);
        positions->removed.remove(&onPositionRemoved);
        positions->cleared.remove(&onPositionsCleared);
        if (auto* l = NData::Account2FuturesPositionList::peekInstance()) l->replaced.remove(&onPositionMapChanged);
    }
    if (auto* l = NData::TickerList::peekInstance()) l->replaced.remove(&onTickerChangedCallback);
    if (auto* l = NData::PropertyManager::peekInstance()) l->changeListeners.remove(&onPropertyChanged);
}

// Moves the focus from a closing edit to the header item, so that it does not stay on a row that
// is about to go. Focus on other controls is left alone.
void UIFuturesHoldPositionList::releaseEditFocus() {
    CControlUI* focused = m_PaintManager.GetFocus();
    if (!focused) return;
    const std::wstring name = focused->GetName();
    if ((name == L"edit_flat_price" || name == L"edit_flat_amount") && futureHeader) futureHeader->SetFocus();
}

// ---- notifications ----

void UIFuturesHoldPositionList::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    if (msg.sType == L"killfocus") {
        rows.clearSelection();
    } else if (msg.sType == L"textchanged") {
        auto* edit = dynamic_cast<CEditUI*>(msg.pSender);
        if (!edit) return;
        if (name != L"edit_flat_price" && name != L"edit_flat_amount") return;
        const bool isPrice = name == L"edit_flat_price";
        // The filter may correct the edit's text, so the amount check further down reads the text
        // after it.
        const NumericFilterResult filtered = filterNumericEdit(edit, isPrice ? flatPriceDecimals(coinWord()) : flatAmountDecimals());
        // Read before an alert is written, because the test below must know whether the message
        // about too large an amount was already showing.
        const std::wstring shown = closeAlert ? closeAlert->GetText() : std::wstring();
        if (const wchar_t* m = numericMessageAfterChange(filtered.reason, shown)) showCloseAlert(m);
        // Skipped when the filter refused something, so that its message is not overwritten at
        // once.
        if (!isPrice && filtered.refusal == NumericRefusal::None) {
            // Said while typing, as the refused separators are; mended, the line clears.
            const std::wstring over = overFreeAmountText(edit);
            if (!over.empty())
                showCloseAlert(over);
            else if (shown.rfind(kFlatAmountOverText, 0) == 0)
                showCloseAlert(std::wstring());
        }
    } else if (msg.sType == L"click") {
        if (name == L"btn_bond") {
            const std::string key = FuturesUi::userDataOf(msg.pSender);
            // The key is copied into the posted call, which therefore does not depend on the
            // clicked button still being there when the window opens.
            handler.post([this, key] { openBondWindow(key); });
        } else if (name == L"sell") {
            closePosition(msg.pSender);
        } else if (name == L"sell_all") {
            closeWholePosition(FuturesUi::userDataOf(msg.pSender));
        }
    }
}

void UIFuturesHoldPositionList::openBondWindow(const std::string& key) {
    // The main frame's window is the parent when there is one, otherwise this list's own window.
    openChangeBondWindow(frame->getWindow() ? frame->getWindow()->GetHWND() : m_hWnd, key, getFirstNamePart());
}

// Closes the typed amount at the typed price. The checks run from the text of the edits to the
// contracts that are free, and the first that fails shows its message and sends nothing. Only a
// request that passes them all reaches startClose.
void UIFuturesHoldPositionList::closePosition(CControlUI* sender) {
    const std::string key = FuturesUi::userDataOf(sender);
    // The edits have the same names in each row, so they are searched for below the clicked
    // button's own row.
    CControlUI* row = sender->GetParent();
    auto* priceEdit = dynamic_cast<CEditUI*>(m_PaintManager.FindSubControlByName(row, L"edit_flat_price"));
    auto* amountEdit = dynamic_cast<CEditUI*>(m_PaintManager.FindSubControlByName(row, L"edit_flat_amount"));
    if (!priceEdit || !amountEdit) return;
    std::shared_ptr<NData::Account> current = FuturesUi::currentAccount();
    // A position has at most one close running from this list; a second click is dropped until the
    // first has ended.
    if (!current || closing.count(key)) return;
    // Looked up afresh by key, since the position may have changed or gone after the row was
    // filled.
    std::shared_ptr<NData::FuturesPosition> position =
        NData::FuturesPositionManager::getInstance()->findPosition(coinWord(), key, current);
    if (!position) return;
    // A text the edit cannot take as its number is no number: nothing goes out.
    const wchar_t* refused = refuseNumericEdit(priceEdit, flatPriceDecimals(coinWord()));
    // The amount is checked only if the price passed, so one click gives one message.
    if (!refused) refused = refuseNumericEdit(amountEdit, flatAmountDecimals());
    if (refused) {
        showCloseAlert(refused);
        return;
    }
    const std::wstring over = overFreeAmountText(amountEdit);
    if (!over.empty()) {
        showCloseAlert(over);
        amountEdit->SetFocus();
        return;
    }
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    const double price = readNumericText(priceEdit->GetText());
    double amount = readNumericText(amountEdit->GetText());
    if (settings->getInt64("showContractType") == 1) {
        // The free amount as the row shows it (rounded up in coins) means the free contracts;
        // other coins become contracts at the position's average price.
        const double free = readNumericText(amountEdit->GetUserData());
        // The value of one contract comes from the position, or is 100 for BTC and 10 for other
        // coins when the position has none.
        const double face = position->unitAmount > 0 ? position->unitAmount : (position->isBtc() ? 100 : 10);
        // At an average price of 10000 and a value of 100, 0.4999 coins are 49.99 contracts, sent
        // as 49. The text shown as the free amount is matched exactly instead and gives all free
        // contracts, so its rounding cannot change their number.
        amount = amount == free ? position->availableAmount : amount * position->priceAvg / face;
    }
    // A click that sends nothing says why.
    if (!(price >= 1e-10)) {
        showCloseAlert(kFlatPriceMissingText);
        priceEdit->SetFocus();
        return;
    }
    // After the conversion a small number of coins can be less than one contract: 0.005 at 10000
    // is 0.5 and is refused. The negated test also catches NaN.
    if (!(amount >= 1) || !std::isfinite(amount)) {
        showCloseAlert(kFlatAmountMissingText);
        amountEdit->SetFocus();
        return;
    }
    // Coins shown rounded up can come to more contracts than are free: those are named.
    if (NData::truncatedInt(amount) > position->availableAmount) {
        showCloseAlert(kFlatAmountOverText + position->availableText + L"张");
        amountEdit->SetFocus();
        return;
    }
    API::FuturesTradeParam params;
    params.site = "com";
    params.symbol = coinWord() == "BTC" ? "0" : "1";
    params.currentSymbol = settings->getInt64("showCurrencyType") != 0 ? "1" : "0";
    // The code follows the position's direction, and closeWholePosition uses the same two values;
    // they have to stay alike.
    params.type = position->direction == NData::POSITION_LONG ? "3" : "4";
    params.contractId = position->contractId;
    // The price goes out as the text that was typed, not as the parsed number, so no conversion
    // alters its digits.
    params.price = Util::wideToAnsi(priceEdit->GetText());
    params.matchPrice = "0";
    params.amount = Util::intToString(NData::truncatedInt(amount));
    params.leverRate = Util::intToString(NData::truncatedInt(position->leverRate));
    startClose(key, std::make_shared<TASK::FuturesTradeTask>(params, current));
}

// Ignores both edits: no price and no amount are sent. A position without a whole free contract,
// or with a close already running, is passed over without a message.
void UIFuturesHoldPositionList::closeWholePosition(const std::string& key) {
    std::shared_ptr<NData::Account> current = FuturesUi::currentAccount();
    if (!current || closing.count(key)) return;
    std::shared_ptr<NData::FuturesPosition> position =
        NData::FuturesPositionManager::getInstance()->findPosition(coinWord(), key, current);
    if (!position || position->availableAmount < 1) return;
    API::FuturesDealAllParam params;
    params.site = "com";
    params.symbol = coinWord() == "BTC" ? "0" : "1";
    params.type = position->direction == NData::POSITION_LONG ? "3" : "4";
    params.contractId = position->contractId;
    // In cross margin the rate stays "0"; only fixed margin names the position's own lever rate.
    params.leverRate = "0";
    if (NData::AccountSettingsManager::getInstance()->getSettings(current->getName())->futuresMarginMode == NData::BOND_FIXED)
        params.leverRate = Util::intToString(NData::truncatedInt(position->leverRate));
    startClose(key, std::make_shared<TASK::FuturesDealAllTask>(params, current));
}

// Callback and map entry are in place before the task is queued, because closeCallback finds the
// key through closing. If the queue refuses the task, both are undone and the busy text appears,
// so the position can be closed again.
void UIFuturesHoldPositionList::startClose(const std::string& key, const std::shared_ptr<OS::Task>& task) {
    showCloseAlert(std::wstring());
    task->stateChanged.add(&closeCallback);
    closing[key] = task;
    if (!OS::TaskManager::getInstance()->addTask(task)) {
        task->stateChanged.remove(&closeCallback);
        closing.erase(key);
        showCloseAlert(FuturesUi::kBusyText);
        return;
    }
    // Fills the rows again so that the buttons of this position are disabled.
    rebuildRows();
}

void UIFuturesHoldPositionList::onCloseEnded(const std::string& key, const OS::Task& t) {
    const OS::TaskState state = t.getState();
    // The callback comes on every change of state; anything but an end state leaves the entry in
    // place.
    if (state != OS::TASK_SUCCEEDED && state != OS::TASK_FAILED && state != OS::TASK_CANCELLED) return;
    // This copy keeps the task alive after the entry is erased, as t refers to the same object and
    // is still read below.
    std::shared_ptr<OS::Task> task = closing[key];
    task->stateChanged.remove(&closeCallback);
    closing.erase(key);
    if (state == OS::TASK_FAILED) {
        // The class is tested before the cast, since closing holds both kinds of task under their
        // common base. Success and cancellation show no text.
        if (t.isInstanceOf(TASK::FuturesTradeTask::classId))
            showCloseAlert(FuturesUi::failureText(L"平仓失败,", static_cast<const TASK::FuturesTradeTask&>(t)));
        else if (t.isInstanceOf(TASK::FuturesDealAllTask::classId))
            showCloseAlert(FuturesUi::failureText(L"平仓失败,", static_cast<const TASK::FuturesDealAllTask&>(t)));
    }
    // The key is out of closing by now, so this enables the buttons again if the position is still
    // listed.
    rebuildRows();
}

// An empty text hides the line, which is how callers clear an earlier message.
void UIFuturesHoldPositionList::showCloseAlert(const std::wstring& text) {
    if (!closeAlert) return;
    closeAlert->SetText(text.c_str());
    closeAlert->SetVisible(!text.empty());
}
