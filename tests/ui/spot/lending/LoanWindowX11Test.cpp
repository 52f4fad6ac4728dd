// The loan management window on a real X display, driven by XTEST input as a user drives it:
// a double click on the cancel of a borrow not lent yet sends one cancel and its row goes;
// the tab of borrows awaiting repayment shows the lent borrow. Screenshots of both pages are
// kept in the test's home (loan-x11-unlent.png, loan-x11-waiting.png).

#include <cairo.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CookieStore.h"
#include "model/FrameManager.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/win32/MessageLoopClock.h"
#include "rest/transport/HttpsExchange.h"
#include "tasks/BorrowTasks.h"
#include "tests/support/PixelCount.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/X11Fixture.h"
#include "ui/spot/BorrowManageWnd.h"
#include "ui/spot/LoanSelections.h"
#include "ui/spot/UIBorrowListBase.h"
#include "ui/spot/UIBorrowUnLendList.h"
#include "ui/spot/UIBorrowWaitingRepayList.h"

using namespace Velmor;
using namespace Velmor::Platform;

namespace {

// Runs a borrower's session against the simulated exchange and checks it through the visible
// window. Borrows are placed by tasks, the mouse is driven by xdotool, and results are read back
// from the list cells, the screen's pixels and the requests the exchange received. logIn must come
// first because placeBorrow needs the account, and window and hwnd must be set before any helper
// that reads a page or takes a screenshot. Waits pump the message loop, so tasks and painting go
// on while a condition is polled.
class LoanWindowX11 : public Testing::X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        API::HttpsExchange::setSettings(Testing::simSettings());
        Testing::resetSim();
        getLoanCurrencySelection()->select(LoanCurrencySelection::kCash);
        NData::FrameManager::getInstance()->getFrame("frame0")->setCoinKey("cn.BTC");
    }
    void TearDown() override {
        if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
        // Running tasks get a chance to finish while the account is still current and logged in.
        // The result is ignored, so the teardown goes on even when the wait fails.
        pumpUntil([] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); }, 20000);
        auto* manager = NData::AccountManager::getInstance();
        manager->clearCurrentAccount();
        if (account) manager->logout(account->getName());
        X11Test::TearDown();
    }

    void logIn() {
        const std::string user = "100001";
        Testing::SimEnvironment::sim().control("rest/state", R"({"userId":")" + user + R"(","site":"cn"})");
        auto cookies = std::make_shared<API::CookieStore>();
        cookies->addCookieLine(Testing::sessionCookieLine(user));
        cookies->addCookieLine("localhost\tFALSE\t/\tTRUE\t0\tcoin_session_user_id\t" + user);
        auto* manager = NData::AccountManager::getInstance();
        manager->login("cn", "x11-lender", false, cookies);
        // The account is looked up under the same site and name it was logged in with; a null here
        // stops logIn before anything is made current.
        account = NData::AccountList::getInstance()->get(NData::makeAccountKey("cn", "x11-lender"));
        ASSERT_TRUE(account);
        manager->setCurrentAccount(account);
        ASSERT_TRUE(idleTasks());
    }
    bool idleTasks() {
        return pumpUntil([] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); }, 20000);
    }
    // A borrow of cash placed as the borrow window places it, and its id.
    std::string placeBorrow(const std::string& amount) {
        API::BorrowSubmitParam p;
        p.site = "cn";
        p.symbol = "3";
        p.amount = amount;
        p.rate = "0.1";
        auto task = std::make_shared<TASK::BorrowSubmitTask>(p, account);
        EXPECT_TRUE(OS::TaskManager::getInstance()->addTask(task));
        EXPECT_TRUE(idleTasks());
        EXPECT_EQ(task->getState(), OS::TASK_SUCCEEDED);
        rapidjson::Document d;
        d.Parse(Testing::SimEnvironment::sim().control("lending/state", R"({"userId":"100001"})").c_str());
        std::string id;
        // Each pass overwrites id, so the last loan listed wins, and an empty list gives an empty
        // string. On the test's second call this has to be the 300 borrow, not the 500 one placed
        // before it.
        for (const auto& loan : d["loans"].GetArray()) id = std::to_string(loan["id"].GetInt());
        return id;
    }

    UIBorrowListBase* currentPage() {
        // Null when the current page is no borrow list, so callers test the result before using
        // it.
        return dynamic_cast<UIBorrowListBase*>(window->getContainer()->getCurrentPage());
    }
    // The loop, with the pages' 10 ms delayed loads let through, until the condition holds.
    bool settleUntil(const std::function<bool()>& done) {
        return pumpUntil([&] {
            // The clock moves before the check, so every pass lets a delayed load fall due.
            TestLoop::advance(10);
            return done();
        }, 20000);
    }
    std::vector<std::wstring> column(const wchar_t* cell) {
        std::vector<std::wstring> out;
        UIBorrowListBase* page = currentPage();
        // While the page shows an info text instead of rows the result is empty, so a wait for
        // given rows simply keeps polling.
        if (!page || !page->getList() || !page->getInfoText().empty()) return out;
        for (int i = 0; i < page->getList()->GetCount(); ++i) {
            CControlUI* c = page->cell(i, cell);
            // A missing cell still takes its place, so the result keeps one entry per row and the
            // mismatch shows in a failure.
            out.push_back(c ? std::wstring(c->GetText()) : L"<none>");
        }
        return out;
    }
    // The middle of a control of `owner` (a window of the test) on the screen.
    static std::string screenPoint(HWND owner, CControlUI* c, bool y) {
        const RECT& r = c->GetPos();
        // The position is in the client area of `owner`, so `owner` must be the window that holds
        // the control: the list's own window for a row's cell, the main window for a tab. Edges 10
        // and 50 give 30, which ClientToScreen then shifts to the screen position xdotool expects.
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(owner, &p);
        return std::to_string(y ? p.y : p.x);
    }
    bool clickAt(HWND owner, CControlUI* c, int times = 1) {
        if (!c) return false;
        // Move and clicks go in one command; with times = 2 the presses come 60 ms apart, close
        // enough for a double click.
        return xdotool({"mousemove", screenPoint(owner, c, false), screenPoint(owner, c, true), "click", "--repeat",
                        std::to_string(times), "--delay", "60", "1"});
    }
    // The window as the screen shows it; a drawn window shows its selected currency tab in the
    // tab colour.
    bool shownWithSelectedCurrency() {
        return pumpUntil([&] {
            RECT rc;
            GetWindowRect(hwnd, &rc);
            cairo_surface_t* s = screenshot(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
            // The control's position serves directly as a position in the picture, because the
            // picture starts at the window's top left corner.
            const bool drawn =
                Testing::countNear(s, window->GetPaintManager()->FindControl(L"loan_currency")->GetPos(), 0x2E86DE, 30) > 500;
            // A new picture is taken on every pass, so each must be freed before the next.
            cairo_surface_destroy(s);
            return drawn;
        });
    }
    void keep(const char* file) {
        RECT rc;
        GetWindowRect(hwnd, &rc);
        cairo_surface_t* shot = screenshot(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        // EXPECT rather than ASSERT: a failed save must not return before the surface is freed.
        EXPECT_TRUE(PngCodec::save(shot, home_ + "/" + file));
        cairo_surface_destroy(shot);
    }

    std::shared_ptr<NData::Account> account;
    BorrowManageWnd* window = nullptr;
    // Stays null until the window is created; TearDown destroys the window only if this handle
    // still names a live one.
    HWND hwnd = nullptr;
};

TEST_F(LoanWindowX11, CancelAndPagesWithRealInput) {
    logIn();
    // Both borrows exist before the window opens; the 500 one is lent and the 300 one left
    // waiting, so each page has exactly one row to show.
    const std::string lent = placeBorrow("500");
    Testing::SimEnvironment::sim().control("lending/lend", R"({"userId":"100001","id":)" + lent + "}");
    const std::string waiting = placeBorrow("300");

    window = BorrowManageWnd::create(nullptr);
    ASSERT_NE(window, nullptr);
    hwnd = window->GetHWND();
    ASSERT_TRUE(pumpUntil([&] { return viewable(x11WindowOf(hwnd)); }));
    ASSERT_TRUE(settleUntil([&] { return column(L"label_amount") == std::vector<std::wstring>{L"￥300"}; }))
        << "the borrow not lent yet is listed";
    ASSERT_TRUE(shownWithSelectedCurrency());
    keep("loan-x11-unlent.png");

    // A double click on the cancel while the exchange holds its answer: one cancel is sent.
    Testing::script("api/borrowCancel.do", R"({"hold":"cancel"})");
    auto* unlent = dynamic_cast<UIBorrowUnLendList*>(currentPage());
    ASSERT_NE(unlent, nullptr);
    ASSERT_TRUE(clickAt(unlent->GetHWND(), unlent->cell(0, L"oprate"), 2));
    // The held answer keeps the row in its cancelling state long enough to be seen.
    ASSERT_TRUE(pumpUntil([&] { return column(L"label_status") == std::vector<std::wstring>{L"撤销中..."}; }));
    // The request may not have reached the exchange yet, so the release is retried until it
    // reports something let go.
    ASSERT_TRUE(pumpUntil([] { return Testing::release("cancel") > 0; }, 20000));
    ASSERT_TRUE(idleTasks());
    ASSERT_TRUE(pumpUntil([&] { return unlent->getInfoText() == L"暂无数据"; })) << "the cancelled borrow's row goes";
    std::vector<std::string> cancels;
    for (const auto& r : Testing::receivedRequests())
        if (r.path == "api/borrowCancel.do") cancels.push_back(r.body);
    // Comparing the whole list checks the count as well as the body: a second cancel from the
    // double click would add a second entry.
    EXPECT_EQ(cancels, std::vector<std::string>{"isClient=5&id=" + waiting + "&ispre=0"});

    ASSERT_TRUE(clickAt(hwnd, window->GetPaintManager()->FindControl(L"loan_waiting_repay")));
    ASSERT_TRUE(settleUntil([&] {
        // The page's type is checked first, as the unlent list may still be current just after the
        // click; this page's amount cell also has a different name.
        return dynamic_cast<UIBorrowWaitingRepayList*>(currentPage()) &&
               column(L"amount") == std::vector<std::wstring>{L"￥500"};
    })) << "the lent borrow awaits repayment";
    ASSERT_TRUE(shownWithSelectedCurrency());
    keep("loan-x11-waiting.png");
}

}  // namespace
