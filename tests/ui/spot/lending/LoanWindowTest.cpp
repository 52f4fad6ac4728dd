// The loan management window against the loopback exchange: the currency and page tabs, the
// borrows not lent yet with their cancel (sent once; a refusal shown, then loaded again; a lost
// answer shown as unknown until the borrows loaded again tell), the borrows awaiting repayment
// expanded into their lend orders and repaid in part or whole through the repay window (sent
// once; an amount it cannot take, typed or pasted, never sent; a lost answer shown as unknown
// and never sent again), and the history with its lend
// orders and the repay record window.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chart/ui/NumericInputFilter.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/ListHeaderUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/win32/Input.h"
#include "platform/win32/MessageLoopClock.h"
#include "rest/requests/RequestKind.h"
#include "tasks/BorrowTasks.h"
#include "tasks/RepayTasks.h"
#include "tests/support/LostAnswers.h"
#include "tests/support/NumericInputCases.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/TabStops.h"
#include "tests/ui/spot/lending/LendingFixture.h"
#include "ui/spot/BorrowManageWnd.h"
#include "ui/spot/UIBorrowHistoryList.h"
#include "ui/spot/UIBorrowSubmitRepayWnd.h"
#include "ui/spot/UIBorrowUnLendList.h"
#include "ui/spot/UIBorrowWaitingRepayList.h"
#include "ui/spot/UIEntrustRepayRecordWnd.h"

using namespace LendingTest;
using Velmor::Platform::Headless::findWindow;

namespace {

class LoanWindowTest : public LendingFixture {
protected:
    // The loan window over the host with its first page loaded.
    BorrowManageWnd* openLoanWindow() {
        BorrowManageWnd* w = BorrowManageWnd::create(host->GetHWND());
        EXPECT_NE(w, nullptr);
        settle(w);
        return w;
    }
    // The shown page's delayed load, and its answer.
    static void settle(BorrowManageWnd*) {
        idle();
        advance(10);
        waitForTasks();
        idle();
    }
    static void tab(BorrowManageWnd* w, const wchar_t* name) {
        click(w, find(w, name));
        settle(w);
    }
    template <typename Page>
    static Page* page(BorrowManageWnd* w) {
        return dynamic_cast<Page*>(w->getContainer()->getCurrentPage());
    }
    static OWindowImplBase* window(const wchar_t* cls) {
        HWND h = findWindow(cls);
        return h ? dynamic_cast<OWindowImplBase*>(reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(h, GWLP_USERDATA)))
                 : nullptr;
    }
    static CListHeaderItemUI* lastHeader(UIBorrowListBase* p) {
        CListHeaderUI* header = p->getList()->GetHeader();
        return dynamic_cast<CListHeaderItemUI*>(header->GetItemAt(header->GetCount() - 1));
    }
    // A borrow of the sim's user, lent out.
    std::string lentBorrow(const AccountPtr& a, const std::string& symbol, const std::string& amount) {
        const std::string id = placeBorrow(a, symbol, amount);
        lend("100001", id);
        return id;
    }
};

TEST_F(LoanWindowTest, TheUnlentPageListsBorrowsAndCancelsEachOnce) {
    AccountPtr account = loginCurrent("cn", "lender");
    const std::string first = placeBorrow(account, "3", "500");
    placeBorrow(account, "3", "300");
    BorrowManageWnd* w = openLoanWindow();
    EXPECT_EQ(textOf(w, L"loan_currency"), L"CNY");
    EXPECT_TRUE(dynamic_cast<COptionUI*>(find(w, L"loan_currency"))->IsSelected());
    auto* p = page<UIBorrowUnLendList>(w);
    ASSERT_NE(p, nullptr) << "the first page is the borrows not lent yet";
    EXPECT_EQ(column(p, L"label_amount"), (std::vector<std::wstring>{L"￥500", L"￥300"}));
    EXPECT_EQ(column(p, L"label_dealamount"), (std::vector<std::wstring>{L"￥0", L"￥0"}));
    EXPECT_EQ(column(p, L"label_ratefee"), (std::vector<std::wstring>{L"0.1%", L"0.1%"}));
    EXPECT_EQ(column(p, L"label_status"), (std::vector<std::wstring>{L"尚未成交", L"尚未成交"}));
    EXPECT_TRUE(lastHeader(p)->IsDragable());

    // Two clicks while the answer is held: one cancel, and the row says so meanwhile.
    Testing::script("api/borrowCancel.do", R"({"hold":"cancel"})");
    click(p, p->cell(0, L"oprate"));
    EXPECT_EQ(column(p, L"label_status")[0], L"撤销中...");
    click(p, p->cell(0, L"oprate"));
    waitUntil([] { return Testing::release("cancel") > 0; });
    waitForTasks();
    idle();
    EXPECT_EQ(bodies("api/borrowCancel.do"), std::vector<std::string>{"isClient=5&id=" + first + "&ispre=0"});
    EXPECT_EQ(column(p, L"label_amount"), std::vector<std::wstring>{L"￥300"});
}

TEST_F(LoanWindowTest, ARefusedCancelSaysSoThenTheBorrowsAreLoadedAgain) {
    AccountPtr account = loginCurrent("cn", "lender");
    placeBorrow(account, "3", "500");
    BorrowManageWnd* w = openLoanWindow();
    auto* p = page<UIBorrowUnLendList>(w);
    const size_t loads = received("api/borrowRecord.do").size();
    Testing::script("api/borrowCancel.do", R"({"json":{"result":false,"errorCode":100}})");
    Testing::script("api/borrowRecord.do", R"({"hold":"reload"})");
    click(p, p->cell(0, L"oprate"));
    waitUntil([&] { return received("api/borrowRecord.do").size() == loads + 1; });
    idle();
    EXPECT_EQ(column(p, L"label_status"), std::vector<std::wstring>{L"撤销失败"});
    click(p, p->cell(0, L"oprate"));  // nothing while the refusal stands
    waitUntil([] { return Testing::release("reload") > 0; });
    waitForTasks();
    idle();
    EXPECT_EQ(column(p, L"label_status"), std::vector<std::wstring>{L"尚未成交"}) << "the exchange's word again";
    EXPECT_EQ(received("api/borrowCancel.do").size(), 1u);
}

// A cancel whose answer is lost, or says nothing readable, may have gone through: the borrow
// never reads "撤销失败". Its status says the outcome is unknown (the whole text on hovering)
// until the borrows loaded again show it gone or still waiting; nothing is sent again.
TEST_F(LoanWindowTest, ACancelWithoutAReadableAnswerShowsItsOutcomeUnknownUntilTheBorrowsTell) {
    AccountPtr account = loginCurrent("cn", "lender");
    placeBorrow(account, "3", "500");
    placeBorrow(account, "3", "300");
    BorrowManageWnd* w = openLoanWindow();
    auto* p = page<UIBorrowUnLendList>(w);
    size_t sent = 0;
    for (const Testing::LostAnswer& c : Testing::lostAnswers()) {
        SCOPED_TRACE(c.what);
        const std::vector<std::wstring> amounts = column(p, L"label_amount");
        const size_t loads = received("api/borrowRecord.do").size();
        std::optional<Testing::QuickTimeOut> quick;
        if (c.timesOut) quick.emplace();
        Testing::script("api/borrowCancel.do", c.script);
        Testing::script("api/borrowRecord.do", R"({"hold":"reload"})");
        click(p, p->cell(0, L"oprate"));
        ++sent;
        waitUntil([&] { return received("api/borrowCancel.do").size() == sent; });
        if (quick) quick->end();
        std::vector<std::wstring> seen;
        waitUntil([&] {
            seen.push_back(column(p, L"label_status")[0]);
            return seen.back() == Velmor::API::kOutcomeUnknownText;
        });
        for (const std::wstring& t : seen) EXPECT_NE(t, L"撤销失败");
        EXPECT_EQ(p->cell(0, L"label_status")->GetToolTip(), Velmor::API::kOutcomeUnknownText);

        waitUntil([] { return Testing::release("reload") > 0; });
        waitForTasks();
        idle();
        if (c.carriedOut) {
            EXPECT_EQ(column(p, L"label_amount"), std::vector<std::wstring>(amounts.begin() + 1, amounts.end()));
        } else {
            EXPECT_EQ(column(p, L"label_amount"), amounts);
            EXPECT_EQ(column(p, L"label_status")[0], L"尚未成交") << "the exchange's word again";
            EXPECT_EQ(p->cell(0, L"label_status")->GetToolTip(), L"");
        }
        EXPECT_EQ(received("api/borrowRecord.do").size(), loads + 1);
        EXPECT_EQ(received("api/borrowCancel.do").size(), sent) << "nothing resent";
    }
}

TEST_F(LoanWindowTest, TheTabsChooseTheCurrencyAndThePageAndTheCurrencyIsKept) {
    AccountPtr account = loginCurrent("com", "lender");
    placeBorrow(account, "1", "1");
    BorrowManageWnd* w = openLoanWindow();
    EXPECT_EQ(textOf(w, L"loan_currency"), L"USD");
    auto* unlent = page<UIBorrowUnLendList>(w);
    EXPECT_EQ(unlent->getInfoText(), L"暂无数据") << "no cash borrow";
    EXPECT_FALSE(lastHeader(unlent)->IsDragable());

    click(w, find(w, L"loan_btc"));
    EXPECT_EQ(unlent->getInfoText(), L"正在加载数据") << "the rows go at once";
    advance(10);
    waitForTasks();
    idle();
    EXPECT_EQ(column(unlent, L"label_amount"), std::vector<std::wstring>{L"BTC1"});
    EXPECT_EQ(bodies("api/borrowRecord.do").back(), "isClient=5&symbol=1&status=0&currentPage=1");

    tab(w, L"loan_history");
    auto* history = page<UIBorrowHistoryList>(w);
    ASSERT_NE(history, nullptr);
    EXPECT_FALSE(::IsWindowVisible(unlent->GetHWND()));
    EXPECT_EQ(bodies("api/borrowRecord.do").back(), "isClient=5&symbol=1&status=2&currentPage=1");
    tab(w, L"loan_history");
    EXPECT_EQ(w->getContainer()->pageCount(), 2) << "a page is made once";
    EXPECT_EQ(page<UIBorrowHistoryList>(w), history);

    // Escape closes; the next window starts on the currency last chosen.
    HWND h = w->GetHWND();
    pressKey(VK_ESCAPE);
    EXPECT_FALSE(::IsWindow(h));
    BorrowManageWnd* again = openLoanWindow();
    EXPECT_TRUE(dynamic_cast<COptionUI*>(find(again, L"loan_btc"))->IsSelected());
    EXPECT_EQ(column(page<UIBorrowUnLendList>(again), L"label_amount"), std::vector<std::wstring>{L"BTC1"});
}

TEST_F(LoanWindowTest, ABorrowAwaitingRepaymentExpandsAndALendOrderIsRepaidOnceInPart) {
    AccountPtr account = loginCurrent("cn", "lender");
    const std::string id = lentBorrow(account, "1", "1");
    const std::string lendId = std::to_string(9000 + std::stoi(id));
    getLoanCurrencySelection()->select(LoanCurrencySelection::kBtc);
    BorrowManageWnd* w = openLoanWindow();
    tab(w, L"loan_waiting_repay");
    auto* p = page<UIBorrowWaitingRepayList>(w);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(column(p, L"amount"), std::vector<std::wstring>{L"BTC1"});
    EXPECT_EQ(column(p, L"totalArrears"), std::vector<std::wstring>{L"BTC1.001"});
    EXPECT_EQ(column(p, L"status"), std::vector<std::wstring>{L"还全款"});
    EXPECT_EQ(std::wstring(p->cell(0, L"outstanding")->GetUserData()), L"1.001");

    click(p, p->cell(0, L"oprate"));
    waitForTasks();
    idle();
    ASSERT_TRUE(p->isExpanded());
    EXPECT_EQ(p->getDetailRows(), (std::vector<int>{1, 2}));
    EXPECT_EQ(std::wstring(p->cell(1, L"label_amount")->GetText()), L"借款金额");
    EXPECT_EQ(std::wstring(p->cell(2, L"label_unrepay")->GetText()), L"BTC1.001");
    EXPECT_EQ(bodies("api/borrowDetail.do"), std::vector<std::string>{"isClient=5&id=" + id + "&type=0"});

    // The lend order repaid in part through the repay window: clicked twice, sent once.
    UIBorrowSubmitRepayWnd* repay = nullptr;
    int height = 0;
    std::wstring typed, saidWhileTyping, saidOnPress;
    size_t sentWhileRefused = 99;
    // Pasted texts that are no amount it can take: each stays as pasted and refuses the
    // repayment with its reason (never "1e-1" read as 11). A zero or a lone point is a number
    // the edit takes, and the press says it repays nothing.
    struct Seen {
        std::wstring shown, saidWhilePasting, saidOnPress;
        size_t sent = 99;
    };
    struct Paste {
        std::wstring text, saidWhilePasting, saidOnPress;
    };
    std::vector<Paste> pastes;
    for (const Testing::RefusedPaste& r : Testing::refusedPastes(8)) pastes.push_back({r.text, r.reason, r.reason});
    // (Its message stays until the next press.)
    const std::wstring nothing = UIBorrowSubmitRepayWnd::kInvalidAmountText;
    pastes.insert(pastes.end(), {{L"0", L"", nothing}, {L".", nothing, nothing}, {L"0.000", nothing, nothing}});
    std::vector<Seen> seen(pastes.size());
    std::vector<Step> steps = {
        {[] { return true; }, [&] { press(p, p->cell(2, L"button_status")); }},
        {[&] {
             repay = dynamic_cast<UIBorrowSubmitRepayWnd*>(window(L"VelmorUILoanSubmitRepayWnd"));
             return repay && textOf(repay, L"label_cur_debt") == L"BTC1.001";
         },
         [&] {
             RECT rc;
             ::GetWindowRect(repay->GetHWND(), &rc);
             height = rc.bottom - rc.top;
             auto* edit = find(repay, L"edit_repay_price");
             edit->SetText(L"");
             press(repay, edit);
             Velmor::Platform::Headless::typeText(L"0,5");
         }},
        // A comma stays where it was typed and refuses the repayment with its reason. A step
        // runs once the loop is idle, so what a press did is read in the step after it.
        {[&] { return textOf(repay, L"edit_repay_price").size() > 1; },
         [&] {
             typed = textOf(repay, L"edit_repay_price");
             saidWhileTyping = textOf(repay, L"label_Error_Info");
             press(repay, find(repay, L"button_repay"));
         }},
        {[] { return true; },
         [&] {
             saidOnPress = textOf(repay, L"label_Error_Info");
             sentWhileRefused = received("api/repaySubmit.do").size();
             pasteKeys(repay, find(repay, L"edit_repay_price"), pastes[0].text);
         }},
    };
    for (size_t i = 0; i < pastes.size(); ++i) {
        // Waits for the paste to land, whatever it became (the edit is emptied before it): a
        // step that waited for one text would only end the run at its patience.
        steps.push_back({[&] { return !textOf(repay, L"edit_repay_price").empty(); },
                         [&, i] {
                             seen[i].shown = textOf(repay, L"edit_repay_price");
                             seen[i].saidWhilePasting = textOf(repay, L"label_Error_Info");
                             press(repay, find(repay, L"button_repay"));
                         }});
        steps.push_back({[] { return true; },
                         [&, i] {
                             seen[i].saidOnPress = textOf(repay, L"label_Error_Info");
                             seen[i].sent = received("api/repaySubmit.do").size();
                             // The last one mended with an amount copied with blanks around it.
                             pasteKeys(repay, find(repay, L"edit_repay_price"),
                                       i + 1 < pastes.size() ? pastes[i + 1].text : Testing::copiedWithBlanks(L"0.5"));
                         }});
    }
    steps.insert(steps.end(), {
        {[&] { return textOf(repay, L"edit_repay_price") == L"0.5"; },
         [&] {
             Testing::script("api/repaySubmit.do", R"({"hold":"repay"})");
             press(repay, find(repay, L"button_repay"));
             press(repay, find(repay, L"button_repay"));
         }},
        {[] { return Testing::release("repay") > 0; }, [] {}},
        {[&] { return textOf(repay, L"label_Error_Info") == UIBorrowSubmitRepayWnd::kRepaidText; },
         [&] {
             EXPECT_FALSE(find(repay, L"button_repay")->IsEnabled());
             Velmor::Platform::MessageLoopClock::setVirtualNow(Velmor::Platform::MessageLoopClock::now() +
                                                               UIBorrowSubmitRepayWnd::kCloseDelayMs);
         }},
        {[] { return findWindow(L"VelmorUILoanSubmitRepayWnd") == nullptr; }, [] {}},
    });
    runSteps(steps);
    EXPECT_EQ(height, 200) << "a lend order's window has the amount row";
    EXPECT_EQ(typed, L"0,5");
    EXPECT_EQ(saidWhileTyping, kNumericCommaRefusedText);
    EXPECT_EQ(saidOnPress, kNumericCommaRefusedText);
    EXPECT_EQ(sentWhileRefused, 0u) << "a refused amount is never sent";
    for (size_t i = 0; i < pastes.size(); ++i) {
        SCOPED_TRACE(Velmor::Util::wideToAnsi(pastes[i].text));
        EXPECT_EQ(seen[i].shown, pastes[i].text);
        EXPECT_EQ(seen[i].saidWhilePasting, pastes[i].saidWhilePasting);
        EXPECT_EQ(seen[i].saidOnPress, pastes[i].saidOnPress);
        EXPECT_EQ(seen[i].sent, 0u);
    }
    EXPECT_EQ(bodies("api/repayInfo.do"), std::vector<std::string>{"isClient=5&id=" + lendId + "&symbol=1&type=0"});
    EXPECT_EQ(bodies("api/repaySubmit.do"), std::vector<std::string>{"isClient=5&id=" + lendId + "&type=0&money=0%2E5"});
    // The rows follow at once: what is left of the lend order and of the borrow.
    EXPECT_EQ(std::wstring(p->cell(0, L"outstanding")->GetText()), L"BTC0.501");
    EXPECT_EQ(std::wstring(p->cell(2, L"label_unrepay")->GetText()), L"BTC0.501");
    EXPECT_EQ(p->getList()->GetCount(), 3);

    // Its repayment: interest first, then principal, by the user.
    click(p, p->cell(2, L"button_repay_record"));
    advance(10);
    waitForTasks();
    idle();
    auto* records = dynamic_cast<UIEntrustRepayRecordWnd*>(window(L"VelmorUIEntrustRepayRecordWnd"));
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(column(records, L"label_repay_principal"), std::vector<std::wstring>{L"BTC0.499"});
    EXPECT_EQ(column(records, L"label_repay_fee"), std::vector<std::wstring>{L"BTC0.001"});
    EXPECT_EQ(column(records, L"label_actor"), std::vector<std::wstring>{L"用户"});
    EXPECT_EQ(bodies("api/repayRecord.do"), std::vector<std::string>{"isClient=5&id=" + id + "&lid=" + lendId + "&type=0"});
    pressKey(VK_ESCAPE);
    EXPECT_EQ(findWindow(L"VelmorUIEntrustRepayRecordWnd"), nullptr);

    // Clicking the borrow's arrow again folds its lend orders away and asks nothing.
    click(p, p->cell(0, L"oprate"));
    EXPECT_FALSE(p->isExpanded());
    EXPECT_EQ(p->getList()->GetCount(), 1);
    EXPECT_EQ(received("api/borrowDetail.do").size(), 1u);
}

// The repaid amount is the repay window's only field: Tab comes back to it with what it holds
// selected, so an amount typed after the Tab replaces the one before instead of joining it
// (0.2, Tab, 0.5 is never 0.20.5), and the repayment carries the amount typed last.
TEST_F(LoanWindowTest, TabInTheRepayWindowComesBackToTheAmountAndTheNextAmountReplacesIt) {
    AccountPtr account = loginCurrent("cn", "lender");
    const std::string id = lentBorrow(account, "1", "1");
    const std::string lendId = std::to_string(9000 + std::stoi(id));
    getLoanCurrencySelection()->select(LoanCurrencySelection::kBtc);
    BorrowManageWnd* w = openLoanWindow();
    tab(w, L"loan_waiting_repay");
    auto* p = page<UIBorrowWaitingRepayList>(w);
    ASSERT_NE(p, nullptr);
    click(p, p->cell(0, L"oprate"));
    waitForTasks();
    idle();
    ASSERT_TRUE(p->isExpanded());

    UIBorrowSubmitRepayWnd* repay = nullptr;
    std::vector<std::wstring> fields, afterTab, afterShiftTab;
    std::wstring shown, said;
    runSteps({
        {[] { return true; }, [&] { press(p, p->cell(2, L"button_status")); }},
        {[&] {
             repay = dynamic_cast<UIBorrowSubmitRepayWnd*>(window(L"VelmorUILoanSubmitRepayWnd"));
             return repay && textOf(repay, L"label_cur_debt") == L"BTC1.001";
         },
         [&] {
             fields = Testing::fieldsOnScreen(*repay->GetPaintManager());
             auto* edit = find(repay, L"edit_repay_price");
             edit->SetText(L"");
             press(repay, edit);
             Velmor::Platform::Headless::typeText(L"0.2");
             Velmor::Platform::Headless::pressKey(VK_TAB);
         }},
        {[] { return true; },
         [&] {
             afterTab.push_back(Testing::focusedName(*repay->GetPaintManager()));
             Velmor::Platform::Headless::typeText(L"1");
             Velmor::Platform::Headless::pressKey(VK_TAB, Velmor::Platform::Headless::Shift);
         }},
        {[] { return true; },
         [&] {
             afterShiftTab.push_back(Testing::focusedName(*repay->GetPaintManager()));
             Velmor::Platform::Headless::typeText(L"0.5");
         }},
        {[] { return true; },
         [&] {
             shown = textOf(repay, L"edit_repay_price");
             press(repay, find(repay, L"button_repay"));
         }},
        // Repaid, the window closes by itself a moment later; refused, Esc closes it.
        {[&] { return !textOf(repay, L"label_Error_Info").empty(); },
         [&] {
             said = textOf(repay, L"label_Error_Info");
             if (said == UIBorrowSubmitRepayWnd::kRepaidText)
                 Velmor::Platform::MessageLoopClock::setVirtualNow(Velmor::Platform::MessageLoopClock::now() +
                                                                   UIBorrowSubmitRepayWnd::kCloseDelayMs);
             else
                 Velmor::Platform::Headless::pressKey(VK_ESCAPE);
         }},
        {[] { return findWindow(L"VelmorUILoanSubmitRepayWnd") == nullptr; }, [] {}},
    });
    EXPECT_EQ(said, UIBorrowSubmitRepayWnd::kRepaidText);
    EXPECT_EQ(fields, std::vector<std::wstring>{L"edit_repay_price"});
    EXPECT_EQ(afterTab, std::vector<std::wstring>{L"edit_repay_price"});
    EXPECT_EQ(afterShiftTab, std::vector<std::wstring>{L"edit_repay_price"});
    EXPECT_EQ(shown, L"0.5");
    EXPECT_EQ(bodies("api/repaySubmit.do"), std::vector<std::string>{"isClient=5&id=" + lendId + "&type=0&money=0%2E5"});
}

TEST_F(LoanWindowTest, RepayingAWholeBorrowTakesItsRowAway) {
    AccountPtr account = loginCurrent("cn", "lender");
    const std::string first = lentBorrow(account, "3", "500");
    lentBorrow(account, "3", "300");
    BorrowManageWnd* w = openLoanWindow();
    tab(w, L"loan_waiting_repay");
    auto* p = page<UIBorrowWaitingRepayList>(w);
    EXPECT_EQ(column(p, L"amount"), (std::vector<std::wstring>{L"￥500", L"￥300"}));

    UIBorrowSubmitRepayWnd* repay = nullptr;
    bool amountRowShown = true;
    runSteps({
        {[] { return true; }, [&] { press(p, p->cell(0, L"status")); }},
        {[&] {
             repay = dynamic_cast<UIBorrowSubmitRepayWnd*>(window(L"VelmorUILoanSubmitRepayWnd"));
             return repay && textOf(repay, L"label_cur_debt") == L"￥500.5";
         },
         [&] {
             amountRowShown = find(repay, L"horize_repay")->IsVisible();
             press(repay, find(repay, L"button_repay"));
         }},
        {[&] { return textOf(repay, L"label_Error_Info") == UIBorrowSubmitRepayWnd::kRepaidText; },
         [] { Velmor::Platform::Headless::pressKey(VK_ESCAPE); }},
        {[] { return findWindow(L"VelmorUILoanSubmitRepayWnd") == nullptr; }, [] {}},
    });
    EXPECT_FALSE(amountRowShown) << "a whole borrow is repaid in full";
    EXPECT_EQ(bodies("api/repaySubmit.do"), std::vector<std::string>{"isClient=5&id=" + first + "&type=1&money=500%2E5"});
    EXPECT_EQ(column(p, L"amount"), std::vector<std::wstring>{L"￥300"});
}

// Each answer of the exchange that does not say how a repayment went: the repay window says
// the outcome is unknown (never that it failed), its button stays off and a second press sends
// nothing; the lists loaded again show the borrow gone only when the repayment was made.
TEST_F(LoanWindowTest, ALostRepaymentIsShownAsUnknownAndNeverSentAgain) {
    AccountPtr account = loginCurrent("cn", "lender");
    lentBorrow(account, "3", "500");
    BorrowManageWnd* w = openLoanWindow();
    tab(w, L"loan_waiting_repay");
    auto* p = page<UIBorrowWaitingRepayList>(w);
    size_t sent = 0;
    for (const Testing::LostAnswer& c : Testing::lostAnswers()) {
        SCOPED_TRACE(c.what);
        UIBorrowSubmitRepayWnd* repay = nullptr;
        std::optional<Testing::QuickTimeOut> quick;
        bool disabled = false;
        std::wstring error;
        runSteps({
            {[] { return true; }, [&] { press(p, p->cell(0, L"status")); }},
            {[&] {
                 repay = dynamic_cast<UIBorrowSubmitRepayWnd*>(window(L"VelmorUILoanSubmitRepayWnd"));
                 return repay && !std::wstring(find(repay, L"label_cur_debt")->GetUserData()).empty();
             },
             [&] {
                 if (c.timesOut) quick.emplace();
                 Testing::script("api/repaySubmit.do", c.script);
                 press(repay, find(repay, L"button_repay"));
             }},
            {[&] { return received("api/repaySubmit.do").size() == sent + 1; },
             [&] {
                 if (quick) quick->end();
             }},
            {[&] {
                 error = textOf(repay, L"label_Error_Info");
                 return !error.empty();
             },
             [&] {
                 disabled = !find(repay, L"button_repay")->IsEnabled();
                 press(repay, find(repay, L"button_repay"));
             }},
            {[] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); },
             [] { Velmor::Platform::Headless::pressKey(VK_ESCAPE); }},
            {[] { return findWindow(L"VelmorUILoanSubmitRepayWnd") == nullptr; }, [] {}},
        });
        ++sent;
        EXPECT_EQ(error, Velmor::API::kOutcomeUnknownText);
        EXPECT_TRUE(disabled);
        EXPECT_EQ(received("api/repaySubmit.do").size(), sent) << "nothing resent";
        // The lists loaded again after the lost answer tell whether it was made.
        waitForTasks();
        idle();
        if (c.carriedOut)
            EXPECT_EQ(p->getInfoText(), L"暂无数据");
        else
            ASSERT_EQ(column(p, L"amount").size(), 1u) << "not repaid: the borrow still waits";
    }
}

TEST_F(LoanWindowTest, TheHistoryShowsFinishedBorrowsWithTheirLendOrdersAndRepayments) {
    AccountPtr account = loginCurrent("cn", "lender");
    const std::string cancelled = placeBorrow(account, "3", "500");
    API::BorrowCancelParam cancel;
    cancel.site = "cn";
    cancel.id = cancelled;
    cancel.ispre = "0";
    run(std::make_shared<TASK::BorrowCancelTask>(3, cancel, account));
    const std::string repaid = lentBorrow(account, "3", "300");
    API::RepaySubmitParam pay;
    pay.site = "cn";
    pay.id = repaid;
    pay.type = "1";
    pay.money = "300.3";
    run(std::make_shared<TASK::RepaySubmitTask>(pay, account));
    waitForTasks();

    BorrowManageWnd* w = openLoanWindow();
    tab(w, L"loan_history");
    auto* p = page<UIBorrowHistoryList>(w);
    EXPECT_EQ(column(p, L"label_amount"), (std::vector<std::wstring>{L"￥500", L"￥300"}));
    EXPECT_EQ(column(p, L"label_status"), (std::vector<std::wstring>{L"已撤销", L"已还清"}));
    EXPECT_FALSE(p->cell(0, L"button_loan_detail")->IsVisible()) << "a cancelled borrow has no lend orders";
    EXPECT_TRUE(p->cell(1, L"button_loan_detail")->IsVisible());
    EXPECT_EQ(dynamic_cast<CLabelUI*>(p->cell(1, L"label_status"))->GetTextColor(), 0xFF068814u);

    click(p, p->cell(1, L"button_loan_detail"));
    waitForTasks();
    idle();
    ASSERT_EQ(p->getList()->GetCount(), 4);
    EXPECT_EQ(std::wstring(p->cell(2, L"button_repay_record")->GetText()), L"操作");
    EXPECT_EQ(std::wstring(p->cell(3, L"label_unrepay")->GetText()), L"￥0");
    EXPECT_EQ(std::wstring(p->cell(3, L"label_status")->GetText()), L"已还清");

    click(p, p->cell(3, L"button_repay_record"));
    advance(10);
    waitForTasks();
    idle();
    auto* records = dynamic_cast<UIEntrustRepayRecordWnd*>(window(L"VelmorUIEntrustRepayRecordWnd"));
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(column(records, L"label_repay_principal"), std::vector<std::wstring>{L"￥300"});
    EXPECT_EQ(column(records, L"label_repay_fee"), std::vector<std::wstring>{L"￥0.3"});
    RECT rc;
    ::GetWindowRect(records->GetHWND(), &rc);
    EXPECT_EQ(rc.bottom - rc.top, 200) << "one record: the least height";
    // Clicking back into the list closes it.
    click(p, p->cell(0, L"label_amount"));
    EXPECT_EQ(findWindow(L"VelmorUIEntrustRepayRecordWnd"), nullptr);

    click(p, p->cell(1, L"button_loan_detail"));
    EXPECT_EQ(p->getList()->GetCount(), 2) << "a second click folds the lend orders away";
}

}  // namespace
