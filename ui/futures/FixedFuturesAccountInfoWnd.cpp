/*
 * Shows the futures account's figures for one coin, one row each for this week's, next week's and
 * the quarter contract. InitWindow looks up the controls once, and refresh later fills them
 * through fillRow. A refresh runs when the window is shown and whenever the futures account list
 * reports a replacement, which the window follows from its first showing until its destruction.
 */
#include "ui/futures/FixedFuturesAccountInfoWnd.h"

#include "core/StringUtil.h"
#include "futures/FuturesAccount.h"
#include "futures/FuturesAccountManager.h"
#include "model/Coin.h"
#include "model/CoinList.h"
#include "model/Frame.h"
#include "ui/futures/FuturesWindowSupport.h"

using namespace Velmor;

FixedFuturesAccountInfoWnd::FixedFuturesAccountInfoWnd(const std::string& frameName)
    : FrameNamedObject(frameName), frame(FuturesUi::frameOf(frameName)) {
    // The handler captures this and is registered by its address, so the same member has to be
    // passed to add and remove, and it must not outlive the window.
    onFuturesAccountsChanged = [this](Util::List<std::shared_ptr<NData::FuturesAccount>>*, const int&) { refresh(); };
}

FixedFuturesAccountInfoWnd::~FixedFuturesAccountInfoWnd() {
    // The list may not exist at this point, hence the null check. Without the removal the list
    // would keep a pointer into a destroyed window.
    if (auto* list = NData::FuturesAccountList::peekInstance()) list->replaced.remove(&onFuturesAccountsChanged);
}

void FixedFuturesAccountInfoWnd::InitWindow() {
    // Rows are contracts and columns are fields. The column order has to match slots below:
    // names[1][2], "nextWeekBalance", ends up in rows[1].balance.
    static const wchar_t* const names[3][8] = {
        {L"curWeekName", L"curWeekAvailable", L"curWeekBalance", L"curWeekRealized", L"curWeekFixedMargin",
         L"curWeekFrozen", L"curWeekNonRealized", L"this_layout"},
        {L"nextWeekName", L"nextWeekAvailable", L"nextWeekBalance", L"nextWeekRealized", L"nextWeekFixedMargin",
         L"nextWeekFrozen", L"nextWeekNonRealized", L"next_layout"},
        {L"quarterName", L"quarterAvailable", L"quarterBalance", L"quarterRealized", L"quarterFixedMargin",
         L"quarterFrozen", L"quarterNonRealized", L"quarter_layout"},
    };
    for (int i = 0; i < 3; ++i) {
        Row& r = rows[i];
        CControlUI** slots[8] = {&r.name,        &r.available, &r.balance,    &r.realised,
                                 &r.fixedMargin, &r.frozen,    &r.unrealised, &r.layout};
        // A name the layout lacks gives a null pointer, so every later use of these controls
        // checks for null first.
        for (int j = 0; j < 8; ++j) *slots[j] = m_PaintManager.FindControl(names[i][j]);
    }
    allContractBalance = m_PaintManager.FindControl(L"allContractBalance");
}

LRESULT FixedFuturesAccountInfoWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    // A nonzero wParam means the window is being shown; hiding it neither subscribes nor
    // refreshes.
    if (uMsg == WM_SHOWWINDOW && wParam) {
        NData::FuturesAccountList::getInstance()->replaced.add(&onFuturesAccountsChanged);
        refresh();
    }
    // Left unhandled so that the message still gets its further processing.
    bHandled = FALSE;
    return 0;
}

void FixedFuturesAccountInfoWnd::refresh() {
    // Each early return in this method leaves the texts already on screen as they are; nothing is
    // cleared when the coin, the account or its funds are absent.
    if (frame->getCoinKey().empty()) return;
    std::shared_ptr<NData::Coin> coin = NData::CoinList::getInstance()->find(frame->getCoinKey());
    if (!coin) return;
    const std::wstring sign = NData::getCoinSign(coin->getKey());
    // Every coin that is not BTC is looked up as LTC.
    const std::string coinName = coin->isBtc() ? "BTC" : "LTC";
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    if (!account) return;
    std::shared_ptr<NData::FuturesAccount> funds = NData::FuturesAccountManager::getInstance()->getFuturesAccount(account);
    if (!funds) return;
    if (allContractBalance) allContractBalance->SetText((Util::floorToWString4(funds->getFixedTransferable(coinName)) + sign).c_str());
    NData::CoinList* coins = NData::CoinList::getInstance();
    // Same order as the rows filled in InitWindow: index 0 this week, 1 next week, 2 quarter.
    const std::string ids[3] = {coins->getThisWeekContractId(coinName), coins->getNextWeekContractId(coinName),
                                coins->getQuarterContractId(coinName)};
    for (int i = 0; i < 3; ++i) fillRow(rows[i], ids[i], coinName, *funds, sign);
}

void FixedFuturesAccountInfoWnd::fillRow(Row& row, const std::string& contractId, const std::string& coin,
                                         const NData::FuturesAccount& funds, const std::wstring& sign) {
    // Adds the coin sign to a number and skips a control that was not found.
    auto put = [&sign](CControlUI* label, const std::wstring& number) {
        if (label) label->SetText((number + sign).c_str());
    };
    // An empty contract id blanks the name, and the last line of this method hides the whole row,
    // so whatever figures are set in between are not seen.
    if (row.name)
        row.name->SetText(contractId.empty() ? L"" : NData::CoinList::getInstance()->getShortNameByContractId(contractId).c_str());
    // The rounding differs by field: available, frozen and unrealised use the floor helper, while
    // balance, realised and fixed margin use the ceiling one. Keep each pairing when adding or
    // moving a field.
    put(row.available, Util::floorToWString4(funds.getContractAvailable(contractId, coin)));
    put(row.balance, Util::ceilToWString4(funds.getContractBalance(contractId, coin)));
    put(row.realised, Util::ceilToWString4(funds.getContractProfit(contractId, coin)));
    put(row.fixedMargin, Util::ceilToWString4(funds.getContractBond(contractId, coin)));
    put(row.frozen, Util::floorToWString4(funds.getContractFreeze(contractId, coin)));
    put(row.unrealised, Util::floorToWString4(funds.getContractUnprofit(contractId, coin)));
    if (row.layout) row.layout->SetVisible(!contractId.empty());
}

void FixedFuturesAccountInfoWnd::Notify(TNotifyUI& msg) {
    // Moving the pointer onto the control named "shield" closes the window; no click is needed.
    if (msg.sType == L"mouseenter" && msg.pSender && msg.pSender->GetName() == L"shield") Close();
}

