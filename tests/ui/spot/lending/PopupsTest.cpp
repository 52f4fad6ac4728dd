// The spot balance and borrowing popups, the spot account bar opening every lending window,
// and the lending windows closing when their account logs out or stops being current.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/StringUtil.h"
#include "model/Account2Maps.h"
#include "model/AccountManager.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/dui/LabelUI.h"
#include "spot/BorrowAccountManager.h"
#include "spot/SpotAccountManager.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/ui/spot/lending/LendingFixture.h"
#include "ui/spot/BorrowInfoWnd.h"
#include "ui/spot/BorrowManageWnd.h"
#include "ui/spot/SpotBalanceInfoWnd.h"
#include "ui/spot/SpotBorrowWnd.h"
#include "ui/spot/UIAccountBar.h"
#include "ui/spot/UISpotAccountBar.h"

using namespace LendingTest;
using Velmor::Platform::Headless::findWindow;

namespace {

class PopupsTest : public LendingFixture {
protected:
    static void setBalances(const std::string& userId, const std::string& available, const std::string& frozen,
                            const std::string& borrowed) {
        Testing::SimEnvironment::sim().control(
            "rest/state", R"({"userId":")" + userId + R"(","balances":{"available":)" + available + R"(,"frozen":)" +
                              frozen + R"(,"borrowed":)" + borrowed + "}}");
    }
    static void reloadBalances(const AccountPtr& account) {
        NData::SpotAccountManager::getInstance()->requestSpotAccount(account);
        waitForTasks();
        idle();
    }
    // The account bar along the host's top, as the trade panel hosts it.
    UIAccountBar* openAccountBar() {
        auto* bar = new UIAccountBar("frame0");
        bar->Create(host->GetHWND(), L"UIAccountBar", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                    0, 1100, 26);
        idle();
        return bar;
    }
    template <typename W>
    static W* windowOf(const wchar_t* cls) {
        HWND h = findWindow(cls);
        return h ? dynamic_cast<W*>(reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(h, GWLP_USERDATA))) : nullptr;
    }
};

TEST_F(PopupsTest, TheBalanceWindowShowsTheSitesMoneyAndKeepsItsFirstRealFigures) {
    // Without an account, or before its balances, the layout's texts stay.
    SpotBalanceInfoWnd* empty = SpotBalanceInfoWnd::popup(host->GetHWND(), POINT{100, 100});
    idle();
    EXPECT_EQ(textOf(empty, L"vl_cny"), L"0.00");
    EXPECT_EQ(textOf(empty, L"currency_name_lab"), L"CNY");
    ::DestroyWindow(empty->GetHWND());

    // (The exchange values the account from its CNY holdings.)
    setBalances("100001", R"({"cny":100,"usd":10.129,"btc":1.23456,"ltc":2,"eth":0})",
                R"({"cny":0,"usd":0.008,"btc":0.5,"ltc":0,"eth":0})",
                R"({"cny":0,"usd":0.126,"btc":0.00005,"ltc":0,"eth":0})");
    AccountPtr account = loginCurrent("com", "saver", "100001");
    reloadBalances(account);
    SpotBalanceInfoWnd* w = SpotBalanceInfoWnd::popup(host->GetHWND(), POINT{100, 100});
    idle();
    EXPECT_EQ(textOf(w, L"currency_name_lab"), L"USD");
    EXPECT_EQ(textOf(w, L"vl_cny"), L"10.12");
    EXPECT_EQ(textOf(w, L"freeze_cny"), L"0.00");
    EXPECT_EQ(textOf(w, L"total_cny"), L"10.13") << "10.137 cut after two decimals";
    EXPECT_EQ(textOf(w, L"borrow_cny"), L"0.13") << "0.126 rounded";
    EXPECT_EQ(textOf(w, L"total_btc"), L"1.7345");
    EXPECT_EQ(textOf(w, L"borrow_btc"), L"0.0001");
    EXPECT_EQ(textOf(w, L"net_asset").substr(0, 1), L"$");
    EXPECT_EQ(textOf(w, L"total_asset").substr(0, 1), L"$");
    EXPECT_FALSE(w->isFollowing()) << "real figures are kept";

    // Later figures do not change the open window; opening it again shows them.
    setBalances("100001", R"({"cny":100,"usd":50,"btc":1,"ltc":2,"eth":0})", R"({"cny":0,"usd":0,"btc":0,"ltc":0,"eth":0})",
                R"({"cny":0,"usd":0,"btc":0,"ltc":0,"eth":0})");
    reloadBalances(account);
    EXPECT_EQ(textOf(w, L"vl_cny"), L"10.12");
    // The pointer reaching the band around the card closes it.
    hover(w, find(w, L"shield"));
    EXPECT_EQ(findWindow(L"VelmorSpotBalanceInfoWnd"), nullptr);
    SpotBalanceInfoWnd* again = SpotBalanceInfoWnd::popup(host->GetHWND(), POINT{100, 100});
    idle();
    EXPECT_EQ(textOf(again, L"vl_cny"), L"50.00");
}

TEST_F(PopupsTest, TheBorrowingWindowShowsTheRiskOfTheCurrentAccountOnly) {
    struct Case {
        double ratio;
        const wchar_t* text;
        DWORD colour;
    };
    const Case cases[] = {
        {109.99, L"", 0},
        {110, L"危险(110%)", 0xFFEF4832},
        {149.9, L"危险(149%)", 0xFFEF4832},
        {150, L"预警(150%)", 0xFFF39800},
        {180, L"安全(180%)", 0xFF03A103},
        {300, L"安全(300%)", 0xFF03A103},
        {300.5, L"安全(>300%)", 0xFF03A103},
    };
    for (const Case& c : cases) {
        DWORD colour = 1;
        EXPECT_EQ(BorrowInfoWnd::riskText(c.ratio, colour), c.text) << c.ratio;
        EXPECT_EQ(colour, c.colour) << c.ratio;
    }

    AccountPtr account = loginCurrent("cn", "borrower", "100001");
    lend("100001", placeBorrow(account, "1", "2"));
    // (What a balance push makes the program do.)
    NData::BorrowAccountManager::getInstance()->requestBorrowAccount(account);
    waitForTasks();
    BorrowInfoWnd* w = BorrowInfoWnd::popup(host->GetHWND(), POINT{100, 100});
    waitForTasks();
    idle();
    EXPECT_EQ(textOf(w, L"status"), L"安全(250%)");
    EXPECT_EQ(dynamic_cast<CLabelUI*>(find(w, L"status"))->GetTextColor(), 0xFF03A103u);
    EXPECT_EQ(textOf(w, L"can_borrow_btc"), L"47.9980") << "50 less the 2 borrowed and their interest";
    EXPECT_EQ(textOf(w, L"can_borrow_cny"), L"100000.00");
    EXPECT_EQ(textOf(w, L"cash_name"), L"CNY");

    // Another account's figures arrive: the window stays with the current one.
    AccountPtr other = login("cn", "other", "100002");
    lend("100002", placeBorrow(other, "1", "5", "100002"));
    NData::BorrowAccountManager::getInstance()->requestBorrowAccount(other);
    waitForTasks();
    idle();
    EXPECT_EQ(textOf(w, L"can_borrow_btc"), L"47.9980") << "50 less the 2 borrowed and their interest";
    // A side band closes it.
    hover(w, find(w, L"shield_right"));
    EXPECT_EQ(findWindow(L"VelmorBorrowInfoWnd"), nullptr);
}

TEST_F(PopupsTest, TheSpotAccountBarOpensEveryLendingWindow) {
    UIAccountBar* bar = openAccountBar();
    loginCurrent("cn", "barowner", "100001");
    ASSERT_NE(dynamic_cast<UISpotAccountBar*>(bar->getHostedBar()), nullptr);

    // The pointer on the balance button opens the balance window over the bar's bottom,
    // never above y = 30.
    hover(bar, find(bar, L"info_btn"));
    auto* balance = windowOf<SpotBalanceInfoWnd>(L"VelmorSpotBalanceInfoWnd");
    ASSERT_NE(balance, nullptr);
    RECT rc;
    ::GetWindowRect(balance->GetHWND(), &rc);
    EXPECT_EQ(rc.left, find(bar, L"info_btn")->GetPos().left);
    EXPECT_EQ(rc.top, 30);
    ::DestroyWindow(balance->GetHWND());
    hover(bar, find(bar, L"borrow_info_btn"));
    auto* info = windowOf<BorrowInfoWnd>(L"VelmorBorrowInfoWnd");
    ASSERT_NE(info, nullptr);
    ::GetWindowRect(info->GetHWND(), &rc);
    EXPECT_EQ(rc.left, find(bar, L"borrow_info_btn")->GetPos().left - 190);
    ::DestroyWindow(info->GetHWND());

    // The borrow and loan windows are modal over the bar's window.
    for (const wchar_t* button : {L"borrow", L"loan_manage"}) {
        const wchar_t* cls = std::wstring(button) == L"borrow" ? L"SpotBorrowWnd" : L"VelmorLoanManageWnd";
        bool modal = false;
        runSteps({{[] { return true; }, [&] { press(bar, find(bar, button)); }},
                  {[&] { return findWindow(cls) != nullptr && !::IsWindowEnabled(host->GetHWND()); },
                   [&] {
                       modal = true;
                       ::PostMessageW(findWindow(cls), WM_CLOSE, 0, 0);
                   }},
                  {[&] { return findWindow(cls) == nullptr; }, [] {}}});
        EXPECT_TRUE(modal) << button;
        waitForTasks();
    }
}

// What another window of the program being typed in receives of Esc.
int escapesSeen = 0;
LRESULT CALLBACK countEscapes(HWND h, UINT m, WPARAM w, LPARAM l) {
    if ((m == WM_KEYDOWN || m == WM_KEYUP) && w == VK_ESCAPE) ++escapesSeen;
    return DefWindowProcW(h, m, w, l);
}

// The popups beside the bar's buttons open as the pointer comes over them and never take the
// keyboard from the window that has it (an order window being typed in). Esc closes the popup
// alone: that window sees no Esc, and the account stays current, with it the trade panel. A
// click elsewhere in the program, the pointer leaving, and the other popup opening close it
// too; a click inside it leaves it open and the keyboard where it was.
TEST_F(PopupsTest, TheBarsPopupsGoOnEscOnAClickElsewhereAndWhenThePointerLeaves) {
    UIAccountBar* bar = openAccountBar();
    loginCurrent("cn", "dismisser", "100001");
    ASSERT_NE(dynamic_cast<UISpotAccountBar*>(bar->getHostedBar()), nullptr);
    // Another window of the program being typed in: a topmost one, as the order windows are.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = countEscapes;
    wc.lpszClassName = L"VelmorTestOrderWnd";
    RegisterClassExW(&wc);
    HWND order = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 900, 0, 200, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(order, nullptr);
    struct Popup {
        const wchar_t* button;
        const wchar_t* cls;
    };
    const Popup balance{L"info_btn", L"VelmorSpotBalanceInfoWnd"}, borrowing{L"borrow_info_btn", L"VelmorBorrowInfoWnd"};
    const auto open = [&](const Popup& p) {
        hover(bar, find(bar, L"total_assets"));
        hover(bar, find(bar, p.button));
        return findWindow(p.cls);
    };
    for (const Popup& p : {balance, borrowing}) {
        SCOPED_TRACE(Velmor::Util::wideToAnsi(p.cls));
        ::SetFocus(order);
        escapesSeen = 0;
        HWND popup = open(p);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(::GetFocus(), order) << "the keyboard stays where the trader was typing";
        EXPECT_EQ(::GetActiveWindow(), order);
        pressKey(VK_ESCAPE);
        EXPECT_FALSE(::IsWindow(popup)) << "Esc";
        EXPECT_EQ(escapesSeen, 0) << "Esc reached the window being typed in";
        EXPECT_GE(NData::AccountList::getInstance()->getCurrentIndex(), 0) << "Esc reached no window under the popup";
        EXPECT_EQ(::GetFocus(), order);
        // With no popup open, Esc is the focused window's again.
        pressKey(VK_ESCAPE);
        EXPECT_EQ(escapesSeen, 2);

        popup = open(p);
        ASSERT_NE(popup, nullptr);
        RECT rc;
        ::GetWindowRect(popup, &rc);
        Platform::Headless::click(popup, (rc.right - rc.left) / 2, (rc.bottom - rc.top) / 2);
        idle();
        EXPECT_TRUE(::IsWindow(popup)) << "a click inside it";
        EXPECT_EQ(::GetFocus(), order) << "a click inside it takes no keyboard";
        Platform::Headless::click(host->GetHWND(), 600, 300);
        idle();
        EXPECT_FALSE(::IsWindow(popup)) << "a click elsewhere";

        ::SetFocus(order);
        popup = open(p);
        ASSERT_NE(popup, nullptr);
        // Into its card, then out across its edge faster than the band around it can notice.
        Platform::Headless::mouseMove(popup, (rc.right - rc.left) / 2, (rc.bottom - rc.top) / 2);
        idle();
        ASSERT_TRUE(::IsWindow(popup));
        Platform::Headless::mouseMove(host->GetHWND(), rc.right + 200, rc.bottom + 100);
        idle();
        EXPECT_FALSE(::IsWindow(popup)) << "the pointer left it";
        EXPECT_GE(NData::AccountList::getInstance()->getCurrentIndex(), 0);
        EXPECT_EQ(::GetFocus(), order);
    }
    // One popup at a time: the other one opening closes the first.
    const HWND first = open(balance);
    ASSERT_NE(first, nullptr);
    const HWND second = open(borrowing);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(::IsWindow(first));
    ::DestroyWindow(order);
}

TEST_F(PopupsTest, LendingWindowsCloseWhenTheirAccountGoes) {
    AccountPtr first = loginCurrent("cn", "leaving", "100001");
    AccountPtr second = login("com", "staying", "100002");
    // With one of the bar's popups each time: the one that opens closes the other.
    const auto openAll = [&](bool balance) {
        SpotBorrowWnd::create(host->GetHWND());
        BorrowManageWnd::create(host->GetHWND());
        if (balance)
            SpotBalanceInfoWnd::popup(host->GetHWND(), POINT{10, 40});
        else
            BorrowInfoWnd::popup(host->GetHWND(), POINT{10, 40});
        idle();
        advance(10);
        waitForTasks();
        idle();
        for (const wchar_t* cls : {L"SpotBorrowWnd", L"VelmorLoanManageWnd",
                                   balance ? L"VelmorSpotBalanceInfoWnd" : L"VelmorBorrowInfoWnd"})
            EXPECT_NE(findWindow(cls), nullptr) << cls;
    };
    const auto allGone = [] {
        for (const wchar_t* cls : {L"SpotBorrowWnd", L"VelmorLoanManageWnd", L"VelmorSpotBalanceInfoWnd", L"VelmorBorrowInfoWnd",
                                   L"VelmorUILoanUnLendList"})
            if (findWindow(cls) != nullptr) return false;
        return true;
    };
    openAll(true);
    // Another account becomes current: nothing of the first one stays on screen.
    NData::AccountManager::getInstance()->setCurrentAccount(second);
    idle();
    EXPECT_TRUE(allGone());
    waitForTasks();
    openAll(false);
    // The current account logs out (as an expired session does).
    NData::AccountManager::getInstance()->logout(second->getName());
    idle();
    EXPECT_TRUE(allGone());
    EXPECT_TRUE(received("api/borrowSubmit.do").empty());
    EXPECT_TRUE(received("api/borrowCancel.do").empty());
}

}  // namespace
