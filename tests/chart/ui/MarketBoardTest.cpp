// The market board over the ticker list: its rows and their texts, a pushed ticker
// rewriting only its own row, contracts coming and going, and the coin a double click or
// Enter selects for the frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chart/ui/UIMarketBoard.h"
#include "model/AccountList.h"
#include "model/CoinList.h"
#include "model/ExchangeList.h"
#include "model/FrameManager.h"
#include "model/TickerList.h"
#include "platform/dui/UIlib.h"
#include "platform/win32/Input.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/WindowHost.h"

using namespace Velmor;
using namespace Velmor::Platform;

namespace {

// The window the board is a child of, as the main frame is.
class HostWnd : public WindowImplBase {
public:
    HWND open() {
        // The host sits at 100,100 rather than the screen's origin, so a test that mixes up client
        // and screen coordinates misses its target.
        HWND h = Create(nullptr, L"Host", WS_POPUP | WS_VISIBLE, 0, 100, 100, 1000, 400);
        TestLoop::runUntilIdle();
        return h;
    }

protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorBoardHost"; }
    // Like the main frame, the host never closes on Esc.
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return 0; }
    CDuiString GetSkinFolder() override { return L""; }
    CDuiString GetSkinFile() override { return L"<Window><Container bkcolor=\"#FF000000\"/></Window>"; }
    // The host frees itself once its window is gone. Tests end it with DestroyWindow and must not
    // delete it or use the pointer afterwards.
    void OnFinalMessage(HWND h) override {
        WindowImplBase::OnFinalMessage(h);
        delete this;
    }
};

// The number and its texts are set separately, and the price text drops any fraction: 320 gives
// "320.00", and 320.7 would give the same. Pass whole prices.
std::shared_ptr<NData::Ticker> ticker(const std::string& key, double last) {
    auto t = std::make_shared<NData::SpotTicker>(key);
    t->last = last;
    t->lastText = std::to_wstring(static_cast<int>(last)) + L".00";
    t->buyText = L"1.10";
    t->sellText = L"1.20";
    t->highText = L"1.30";
    t->lowText = L"1.40";
    t->volText = L"1234.5";
    return t;
}

class MarketBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time is virtual before any window exists, so timing does not hang on the speed of the
        // machine.
        MessageLoopClock::useVirtualTime(1000000);
        TestLoop::runUntilIdle();
        CPaintManagerUI::SetResourceZip(L"skin.zip");
        CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath().c_str());
        NData::ExchangeList::getInstance();
        NData::CoinList::getInstance();
        NData::TickerList::getInstance();
        NData::AccountList::getInstance();
        NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
        host = new HostWnd;
        host->open();
        board = new UIMarketBoard("frame0");
        // A fatal failure here skips the test body, but TearDown still runs, which is why the host
        // is opened first.
        ASSERT_NE(board->Create(host->GetHWND(), L"UIMarketBoard", 0x56000000, 0, 0, 0, 1000, 400), nullptr);
        TestLoop::runUntilIdle();
        list = board->getTickerList();
        ASSERT_NE(list, nullptr);
    }
    // Destroying the host takes its child board along. The loop must then run so that the final
    // messages free the objects; counted earlier, they would show up as leaks.
    void TearDown() override {
        ::DestroyWindow(host->GetHWND());
        TestLoop::runUntilIdle();
        NData::FrameManager::getInstance()->removeFrame("frame0");
        EXPECT_EQ(liveWindowCount(), 0);
        EXPECT_EQ(CControlUI::LiveCount(), 0) << "controls leaked";
    }
    // The cast is unchecked and the index must be in range. Rows are fetched anew on each call
    // because contracts change the list.
    CListTextElementUI* rowAt(int i) { return static_cast<CListTextElementUI*>(list->GetItemAt(i)); }
    // Row positions are in the board's client area while the mouse input takes screen points,
    // hence the conversion.
    POINT centreOfRow(int i) {
        const RECT& rc = rowAt(i)->GetPos();
        POINT p{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ::ClientToScreen(board->GetHWND(), &p);
        return p;
    }
    // Both clicks are sent before the loop runs, so nothing handled in between can part them.
    void doubleClick(POINT p) {
        for (int i = 0; i < 2; ++i) {
            Input::mouseButton(Input::Left, true, p);
            Input::mouseButton(Input::Left, false, p);
        }
        TestLoop::runUntilIdle();
    }
    std::string frameCoin() { return NData::FrameManager::getInstance()->getFrame("frame0")->getCoinKey(); }

    HostWnd* host = nullptr;
    UIMarketBoard* board = nullptr;
    CListUI* list = nullptr;
};

TEST_F(MarketBoardTest, OneRowPerTickerInTheListsOrderWithTheSitesSignAndNames) {
    ASSERT_EQ(list->GetCount(), 4);
    const char* keys[] = {"cn.BTC", "cn.LTC", "com.BTC", "com.LTC"};
    for (int i = 0; i < 4; ++i) {
        // The range constructor widens the key character by character, which is enough for plain
        // ASCII.
        EXPECT_EQ(rowAt(i)->GetUserData(), std::wstring(keys[i], keys[i] + std::strlen(keys[i])));
        EXPECT_EQ(rowAt(i)->GetFixedHeight(), 22);
    }
    // Known values go into com.BTC only. Row 0 keeps the price it already had, so just the start
    // of that text is checked below: "{f 0}" and the sign make six characters.
    NData::TickerList::getInstance()->applySpotTicker(ticker("com.BTC", 9800));
    CListTextElementUI* com = rowAt(2);
    EXPECT_EQ(com->GetText(0), L"{f 1}{c f0f888}国际站{/c}{/f}");
    EXPECT_EQ(com->GetText(1), L"现货 BTC");
    EXPECT_EQ(com->GetText(2), L"{f 0}$9800.00{/f}");
    EXPECT_EQ(com->GetText(3), L"$1.10");
    EXPECT_EQ(com->GetText(4), L"$1.20");
    EXPECT_EQ(com->GetText(5), L"$1.30");
    EXPECT_EQ(com->GetText(6), L"$1.40");
    EXPECT_EQ(com->GetText(7), L"1234.5");
    EXPECT_EQ(rowAt(0)->GetText(0), L"{f 1}{c f0f888}中国站{/c}{/f}");
    EXPECT_EQ(rowAt(0)->GetText(2).substr(0, 6), L"{f 0}¥");
}

TEST_F(MarketBoardTest, APushedTickerRewritesAndRepaintsOnlyItsOwnRow) {
    TestLoop::runUntilIdle();
    RECT none;
    // A region still waiting here would merge with the row's and spoil the comparison of edges
    // below.
    EXPECT_FALSE(::GetUpdateRect(board->GetHWND(), &none, FALSE)) << "nothing to paint at rest";
    const std::wstring before = rowAt(1)->GetText(2);
    NData::TickerList::getInstance()->applySpotTicker(ticker("cn.LTC", 320));
    EXPECT_EQ(rowAt(1)->GetText(2), L"{f 0}¥320.00{/f}");
    RECT dirty;
    // This is read before the loop runs, since painting empties the update region.
    ASSERT_TRUE(::GetUpdateRect(board->GetHWND(), &dirty, FALSE));
    const RECT row = rowAt(1)->GetPos();
    EXPECT_EQ(dirty.top, row.top);
    EXPECT_EQ(dirty.bottom, row.bottom) << "only the row of the ticker is to be painted";
    // Painting clears the region, so whatever is found after the second push comes from that push
    // alone.
    TestLoop::runUntilIdle();
    // The same values again change nothing on the screen.
    NData::TickerList::getInstance()->applySpotTicker(ticker("cn.LTC", 320));
    EXPECT_FALSE(::GetUpdateRect(board->GetHWND(), &none, FALSE));
}

TEST_F(MarketBoardTest, ManyTickersInOneLoopTurnArePaintedOnce) {
    TestLoop::runUntilIdle();
    setMessageLogging(true);
    clearMessageLog();
    // Odd turns go to cn.BTC and even ones to com.LTC, with prices from 1000 to 1199. Every push
    // changes a row's text, so a single paint proves that the repaints were merged.
    for (int i = 0; i < 200; ++i)
        NData::TickerList::getInstance()->applySpotTicker(ticker(i % 2 ? "cn.BTC" : "com.LTC", 1000 + i));
    TestLoop::runUntilIdle();
    int paints = 0;
    for (const LoggedMessage& m : messageLog())
        if (m.hwnd == board->GetHWND() && m.message == WM_PAINT) ++paints;
    setMessageLogging(false);
    EXPECT_EQ(paints, 1);
}

TEST_F(MarketBoardTest, ContractsThatComeAndGoGainAndLoseTheirRows) {
    auto contract = std::make_shared<NData::Coin>(NData::COIN_FUTURES, "com.LTC0999");
    contract->longName = L"LTC 季度";
    NData::CoinList::getInstance()->add(contract);
    // The row is there as soon as add returns; the loop has not run.
    ASSERT_EQ(list->GetCount(), 5);
    EXPECT_EQ(rowAt(4)->GetUserData(), L"com.LTC0999");
    EXPECT_EQ(rowAt(4)->GetText(1), L"LTC 季度") << "a contract by its display name";
    NData::CoinList::getInstance()->remove(contract);
    EXPECT_EQ(list->GetCount(), 4);
    EXPECT_EQ(rowAt(3)->GetUserData(), L"com.LTC");
}

TEST_F(MarketBoardTest, ADoubleClickOrEnterSelectsTheRowsCoinForTheFrame) {
    // The starting coin differs from the one clicked, so the selection shows as a change.
    ASSERT_EQ(frameCoin(), "cn.BTC");
    doubleClick(centreOfRow(3));
    EXPECT_EQ(frameCoin(), "com.LTC");

    // A disabled row selects nothing.
    rowAt(1)->SetEnabled(false);
    // This row is cn.LTC; the frame staying on com.LTC shows that the click was ignored.
    doubleClick(centreOfRow(1));
    EXPECT_EQ(frameCoin(), "com.LTC");
    rowAt(1)->SetEnabled(true);

    // Enter on the current row.
    list->SelectItem(2);
    ::SetFocus(board->GetHWND());
    // The key goes to the window with the focus, so the board needs it first. Row 2 is com.BTC.
    Input::key(VK_RETURN, true);
    Input::key(VK_RETURN, false);
    TestLoop::runUntilIdle();
    EXPECT_EQ(frameCoin(), "com.BTC");

    // Esc does not close the board: the window that hosts it decides what Esc does.
    Input::key(VK_ESCAPE, true);
    Input::key(VK_ESCAPE, false);
    TestLoop::runUntilIdle();
    EXPECT_TRUE(::IsWindow(board->GetHWND()));
}

TEST_F(MarketBoardTest, TheOuterPixelColumnsBelongToTheParent) {
    RECT rc;
    ::GetWindowRect(board->GetHWND(), &rc);
    // The hit test takes screen coordinates; 50 pixels below the top keeps clear of the upper
    // edge.
    const auto hit = [&](int x) {
        return ::SendMessageW(board->GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(x, rc.top + 50));
    };
    EXPECT_EQ(hit(rc.left), HTTRANSPARENT);
    EXPECT_EQ(hit(rc.left + 3), HTTRANSPARENT);
    EXPECT_EQ(hit(rc.left + 4), HTCLIENT);
    // The right edge is exclusive: in a board 1000 wide, columns 0 to 3 and 996 to 999 pass to the
    // parent, and 4 to 995 stay with the board.
    EXPECT_EQ(hit(rc.right - 5), HTCLIENT);
    EXPECT_EQ(hit(rc.right - 4), HTTRANSPARENT);
}

}  // namespace
