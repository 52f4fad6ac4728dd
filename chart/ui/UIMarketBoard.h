#pragma once
// The table of every ticker, one row per ticker of the ticker list and in its order: site,
// coin, last price, buy, sell, high, low and volume, kept current by the list's added,
// replaced and removed notices (a pushed ticker rewrites only its own row, and a row repaints
// only when one of its texts changed; the repaint itself waits for the next paint, so many
// tickers in one loop turn cost one paint). A double click on a row, or Enter on the current
// row, shows that coin in the frame the board serves.
//
// The board is a child window of the frame's window; Esc does not close it (the window that
// hosts it decides what Esc means). The four outermost pixel columns on either side belong to
// the parent window unless the board is maximised, so the parent's edges stay reachable.
//
// Ownership: made with `new` by its host; deletes itself after its final message.
// Threading: UI thread only.

#include <memory>
#include <string>

#include "core/ListenerList.h"
#include "model/Ticker.h"
#include "platform/dui/UIlib.h"

namespace Velmor {
namespace Util {
template <typename T>
class List;
}
}  // namespace Velmor

class CListTextElementUIEx;

class UIMarketBoard : public WindowImplBase {
public:
    // The frame whose coin a row selects ("frame0" for the main window).
    explicit UIMarketBoard(std::string frameName);

    CListUI* getTickerList() const { return tickerList; }
    const std::string& getFrameName() const { return frameName; }

    using TickerRows = Velmor::Util::List<std::shared_ptr<Velmor::NData::Ticker>>;
    void onTickerAdded(TickerRows* list, const int& index);
    void onTickerChanged(TickerRows* list, const int& index);
    void onTickerRemoved(TickerRows* list, const int& index);

protected:
    ~UIMarketBoard() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUIMarketBoardWnd"; }
    CDuiString GetSkinFolder() override { return L"skin"; }
    CDuiString GetSkinFile() override { return L"market_board.xml"; }
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return 0; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    CListTextElementUIEx* makeRow(const Velmor::NData::Ticker& ticker) const;
    void fillRow(CListTextElementUI* row, const Velmor::NData::Ticker& ticker) const;
    void selectCoinOfRow(CControlUI* row);
    void unsubscribe();

    std::string frameName;
    CListUI* tickerList = nullptr;
    Velmor::OS::Subscription added;
    Velmor::OS::Subscription replaced;
    Velmor::OS::Subscription removed;
};
