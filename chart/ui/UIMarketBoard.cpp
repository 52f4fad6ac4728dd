/*
 * Shows tickers as rows of a list control and sets a frame's coin from the row picked.
 * InitWindow() makes the first rows and then subscribes to the ticker list; from there the three
 * notice handlers add, rewrite or remove single rows. Row and ticker are matched by index alone,
 * so both lists must keep the same order. A double click or Enter ends in selectCoinOfRow(), which
 * takes the coin key that makeRow() stored in the row.
 */
#include "chart/ui/UIMarketBoard.h"

#include "chart/ui/CListTextElementUIEx.h"
#include "core/StringUtil.h"
#include "model/Coin.h"
#include "model/CoinList.h"
#include "model/Exchange.h"
#include "model/ExchangeList.h"
#include "model/FrameManager.h"
#include "model/TickerList.h"

using Velmor::NData::Ticker;

namespace {

const int kBoardRowHeight = 22;
// The columns of the board's rows.
enum BoardColumn { kSite, kCoin, kLast, kBuy, kSell, kHigh, kLow, kVolume, kBoardColumns };

}  // namespace

UIMarketBoard::UIMarketBoard(std::string frameName) : frameName(std::move(frameName)) {}

UIMarketBoard::~UIMarketBoard() { unsubscribe(); }

// The handlers capture `this`, so the subscriptions must end before the board does. Runs from
// OnDestroy() and again from the destructor, which covers a board whose window was never
// destroyed.
void UIMarketBoard::unsubscribe() {
    added.reset();
    replaced.reset();
    removed.reset();
}

void UIMarketBoard::InitWindow() {
    tickerList = static_cast<CListUI*>(m_PaintManager.FindControl(L"ticker_list"));
    // Without the list control or the ticker list the board stays empty and subscribes to nothing.
    if (!tickerList) return;
    Velmor::NData::TickerList* tickers = Velmor::NData::TickerList::getInstance();
    if (!tickers) return;
    for (int i = 0; i < tickers->size(); ++i) tickerList->Add(makeRow(*tickers->get(i)));
    if (!added.active())
        added = tickers->added.subscribe([this](TickerRows* l, const int& i) { onTickerAdded(l, i); });
    if (!replaced.active())
        replaced = tickers->replaced.subscribe([this](TickerRows* l, const int& i) { onTickerChanged(l, i); });
    if (!removed.active())
        removed = tickers->removed.subscribe([this](TickerRows* l, const int& i) { onTickerRemoved(l, i); });
}

// The row belongs to no list yet; the caller passes it to the list control's Add().
CListTextElementUIEx* UIMarketBoard::makeRow(const Ticker& ticker) const {
    auto* row = new CListTextElementUIEx;
    // The coin key: the ticker's key without its last part (a key without a coin throws).
    row->SetUserData(Velmor::Util::utf8ToWide(ticker.name.getPrefix(1)).c_str());
    row->SetFixedHeight(kBoardRowHeight);
    fillRow(row, ticker);
    return row;
}

void UIMarketBoard::fillRow(CListTextElementUI* row, const Ticker& ticker) const {
    // getPrefix(0) is the first part of the key, the site; getPrefix(1) below runs through the
    // second part and names the coin.
    const std::string& siteCode = ticker.name.getPrefix(0);
    std::wstring siteName, sign;
    if (auto* sites = Velmor::NData::ExchangeList::getInstance())
        if (auto site = sites->find(siteCode)) {
            siteName = site->displayName;
            sign = site->getCurrencySign();
        }
    std::wstring coinName;
    // Futures show their long name, other kinds the short one. A site or coin that is not found
    // leaves its name blank, and the prices then have no currency sign.
    if (auto* coins = Velmor::NData::CoinList::getInstance())
        if (auto coin = coins->find(ticker.name.getPrefix(1)))
            coinName = coin->kind == Velmor::NData::COIN_FUTURES ? coin->longName : coin->shortName;
    // The braces are the list's text markup: {f n} picks a font and {c rrggbb} a colour, closed in
    // reverse order.
    row->SetText(kSite, (L"{f 1}{c f0f888}" + siteName + L"{/c}{/f}").c_str());
    row->SetText(kCoin, coinName.c_str());
    row->SetText(kLast, (L"{f 0}" + sign + ticker.lastText + L"{/f}").c_str());
    row->SetText(kBuy, (sign + ticker.buyText).c_str());
    row->SetText(kSell, (sign + ticker.sellText).c_str());
    row->SetText(kHigh, (sign + ticker.highText).c_str());
    row->SetText(kLow, (sign + ticker.lowText).c_str());
    row->SetText(kVolume, ticker.volText.c_str());
}

// Appends whatever `index` says, so the order holds as long as new tickers join the end of the
// ticker list.
void UIMarketBoard::onTickerAdded(TickerRows* list, const int& index) {
    if (!tickerList || !list) return;
    tickerList->Add(makeRow(*list->get(index)));
}

void UIMarketBoard::onTickerChanged(TickerRows* list, const int& index) {
    if (!tickerList || !list) return;
    // The row's user data is not rewritten, so a replacement must have the same coin key as the
    // ticker it replaces.
    auto* row = static_cast<CListTextElementUI*>(tickerList->GetItemAt(index));
    if (row) fillRow(row, *list->get(index));
}

void UIMarketBoard::onTickerRemoved(TickerRows*, const int& index) {
    // Later rows move up by one, as the tickers do: after removing index 2, old row 3 answers to
    // index 2.
    if (tickerList) tickerList->RemoveAt(index);
}

void UIMarketBoard::selectCoinOfRow(CControlUI* row) {
    if (!row) return;
    const std::string coinKey = Velmor::Util::wideToAnsi(row->GetUserData());
    Velmor::NData::FrameManager* frames = Velmor::NData::FrameManager::getInstance();
    if (!frames) return;
    // An unknown frame throws: the board is only ever made for a frame that exists.
    frames->getFrame(frameName)->setCoinKey(coinKey);
}

void UIMarketBoard::Notify(TNotifyUI& msg) {
    if (msg.sType == L"itemdbclick") {
        selectCoinOfRow(msg.pSender);
        return;
    }
    WindowImplBase::Notify(msg);
}

LRESULT UIMarketBoard::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    // Enter is consumed even when no row is current (GetCurSel() is then negative).
    if (uMsg == WM_KEYUP && wParam == VK_RETURN) {
        bHandled = true;
        if (tickerList && tickerList->GetCurSel() >= 0) selectCoinOfRow(tickerList->GetItemAt(tickerList->GetCurSel()));
        return 0;
    }
    return WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

LRESULT UIMarketBoard::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&) {
    if (::IsZoomed(m_hWnd)) return HTCLIENT;
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // In a client area 800 wide, x from 0 to 3 and from 796 to 799 is passed through to the window
    // below.
    if (pt.x < client.left + 4 || pt.x >= client.right - 4) return HTTRANSPARENT;
    return HTCLIENT;
}

LRESULT UIMarketBoard::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Ends the notices before the controls go, so that none reaches tickerList during teardown.
    unsubscribe();
    return WindowImplBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void UIMarketBoard::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    // Must stay last: no member may be touched after it.
    delete this;
}
