// The borrow window against the loopback exchange: the figures of each currency, the amount
// rules with their texts (typed and pasted), a borrow sent once with exactly what the window shows, a lost
// answer shown as unknown and never sent again, the coupon strip's pages and choice, the
// safety display, and the window modal over its owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/ui/NumericInputFilter.h"
#include "core/StringUtil.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/win32/MessageLoopClock.h"
#include "rest/requests/RequestKind.h"
#include "spot/CBorrowData.h"
#include "tests/support/ControlFit.h"
#include "tests/support/NumericInputCases.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/TabStops.h"
#include "tests/ui/spot/lending/LendingFixture.h"
#include "ui/spot/CBorrowCouponsList.h"
#include "ui/spot/SpotBorrowWnd.h"

using namespace LendingTest;

namespace {

class BorrowWindowTest : public LendingFixture {
protected:
    // The borrow window over the host, shown and filled with the account's cash figures.
    SpotBorrowWnd* openWindow() {
        SpotBorrowWnd* window = SpotBorrowWnd::create(host->GetHWND());
        EXPECT_NE(window, nullptr);
        idle();
        waitForTasks();
        idle();
        return window;
    }
    static DWORD alertColour(SpotBorrowWnd* w) {
        auto* label = dynamic_cast<CLabelUI*>(find(w, L"alert"));
        return label ? label->GetTextColor() : 0;
    }
    // Types the amount and presses the borrow button; runs until every task has ended.
    void borrow(SpotBorrowWnd* w, const std::wstring& amount) {
        typeInto(w, find(w, L"amount_edit"), amount);
        click(w, find(w, L"borrow"));
        waitForTasks();
        idle();
    }
};

TEST_F(BorrowWindowTest, ShowsEachCurrencysFiguresAndRefusesAmountsWithTheirTexts) {
    loginCurrent("com", "lender", "100001");
    SpotBorrowWnd* w = openWindow();
    EXPECT_EQ(textOf(w, L"tab_cny"), L"USD");
    EXPECT_EQ(textOf(w, L"outstanding"), L"$20000");
    EXPECT_EQ(textOf(w, L"coin_type"), L"$");
    EXPECT_EQ(textOf(w, L"leverage"), L"您当前可享受3.0倍杠杆");
    EXPECT_EQ(textOf(w, L"daily_rate"), L"0.1%");
    EXPECT_EQ(textOf(w, L"safe_progress"), L"暂无借款") << "nothing borrowed yet";
    EXPECT_FALSE(find(w, L"safe_text")->IsVisible());

    struct Case {
        const wchar_t* tab;
        const wchar_t* amount;
        const wchar_t* message;
    };
    const Case cases[] = {
        {L"tab_cny", L"99", L"借款USD数量不能低于100.0"},
        {L"tab_cny", L"", L"请输入有效数量"},
        {L"tab_btc", L"0.05", L"借款BTC数量不能低于0.1"},
        {L"tab_btc", L"60", L"您的账户资金不足"},
        {L"tab_ltc", L"0.5", L"借款LTC数量不能低于1.0"},
    };
    for (const Case& c : cases) {
        click(w, find(w, c.tab));
        waitForTasks();
        idle();
        borrow(w, c.amount);
        EXPECT_EQ(textOf(w, L"alert"), c.message) << c.amount;
        EXPECT_EQ(alertColour(w), 0xFFDB5542u);
    }
    EXPECT_EQ(textOf(w, L"coin_type"), L"Ł");
    EXPECT_TRUE(received("api/borrowSubmit.do").empty()) << "a refused amount is never sent";

    // The edit keeps a plain number of at most two decimals: keys that cannot belong to it
    // are refused where they are typed; a comma or a second point stays where it was typed
    // (never "1,5" read as 15), and a pasted text that is no such number stays as pasted
    // (never "1e-1" read as 11); each refuses the borrow with its reason.
    auto* edit = dynamic_cast<CEditUI*>(find(w, L"amount_edit"));
    typeInto(w, edit, L"12.345a");
    EXPECT_EQ(std::wstring(edit->GetText()), L"12.34");
    for (const Testing::TypedKeys& t : Testing::typedKeys(2)) {
        typeInto(w, edit, t.keys);
        EXPECT_EQ(std::wstring(edit->GetText()), t.shown) << Util::wideToAnsi(t.keys);
    }
    const std::vector<Testing::RefusedEntry> refusals = Testing::refusedEntries(
        {{L"1,5", false, kNumericCommaRefusedText}, {L"150.5.5", false, kNumericSecondPointText}}, 2);
    for (const Testing::RefusedEntry& refused : refusals) {
        SCOPED_TRACE(Util::wideToAnsi(refused.text));
        if (refused.pasted)
            pasteInto(w, edit, refused.text);
        else
            typeInto(w, edit, refused.text);
        EXPECT_EQ(std::wstring(edit->GetText()), refused.text);
        EXPECT_EQ(textOf(w, L"alert"), refused.reason) << "said while typing";
        EXPECT_EQ(Testing::textCutBy(find(w, L"alert")), 0) << "the reason is cut off its line";
        click(w, find(w, L"borrow"));
        waitForTasks();
        idle();
        EXPECT_EQ(std::wstring(edit->GetText()), refused.text);
        EXPECT_EQ(textOf(w, L"alert"), refused.reason);
    }
    EXPECT_TRUE(received("api/borrowSubmit.do").empty());
    EXPECT_FALSE(find(w, L"amount_label")->IsVisible()) << "the hint shows only over an empty edit";

    // An amount copied with blanks and a line end around it goes out as the amount alone.
    pasteInto(w, edit, Testing::copiedWithBlanks(L"1.5"));
    EXPECT_EQ(std::wstring(edit->GetText()), L"1.5");
    click(w, find(w, L"borrow"));
    waitForTasks();
    idle();
    const std::vector<std::string> sent = bodies("api/borrowSubmit.do");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("&amount=1%2E5&"), std::string::npos) << sent[0];
}

TEST_F(BorrowWindowTest, ABorrowSendsOnceExactlyWhatIsShownAndItsSuccessStays) {
    AccountPtr account = loginCurrent("cn", "lender", "100001");
    SpotBorrowWnd* w = openWindow();
    EXPECT_EQ(textOf(w, L"outstanding"), L"￥100000");
    // The exchange's one coupon, chosen from the strip.
    ASSERT_NE(w->getCouponStrip(), nullptr);
    EXPECT_EQ(w->getCouponArea(), 2);
    click(w, find(w, L"image_btn_1"));
    EXPECT_EQ(textOf(w, L"use_coupons"), L"已选免息20%融资融币免息券");
    EXPECT_EQ(find(w, L"image_btn_1")->GetBorderColor(), 0xFF0096E0u);

    // Two clicks and Enter while the answer is held: one order.
    Testing::script("api/borrowSubmit.do", R"({"hold":"borrow"})");
    typeInto(w, find(w, L"amount_edit"), L"150");
    click(w, find(w, L"borrow"));
    EXPECT_TRUE(w->isSubmitting());
    EXPECT_FALSE(find(w, L"borrow")->IsEnabled());
    click(w, find(w, L"borrow"));
    pressKey(VK_RETURN);
    waitUntil([] { return Testing::release("borrow") > 0; });
    waitForTasks();
    idle();
    EXPECT_EQ(bodies("api/borrowSubmit.do"),
              std::vector<std::string>{"isClient=5&symbol=3&amount=150&rate=0%2E1&couponId=7"});

    // Accepted: the message stays while the figures come again, the edit is empty for the
    // next one, and the button works again.
    EXPECT_EQ(textOf(w, L"alert"), SpotBorrowWnd::kSucceededText);
    EXPECT_EQ(alertColour(w), 0xFF03A103u);
    EXPECT_EQ(textOf(w, L"outstanding"), L"￥99850") << "the figures were loaded again";
    EXPECT_EQ(textOf(w, L"amount_edit"), L"");
    EXPECT_TRUE(find(w, L"amount_label")->IsVisible());
    EXPECT_TRUE(find(w, L"borrow")->IsEnabled());
    EXPECT_FALSE(w->isSubmitting());
}

// The amount is the window's only field: Tab comes back to it with what it holds selected, so
// a figure typed after the Tab replaces the one before instead of joining it (100, Tab, 150 is
// never 100150), and the borrow carries the figure typed last.
TEST_F(BorrowWindowTest, TabComesBackToTheAmountAndTheNextFigureReplacesIt) {
    loginCurrent("cn", "lender", "100001");
    SpotBorrowWnd* w = openWindow();
    CPaintManagerUI& pm = *w->GetPaintManager();
    EXPECT_EQ(Testing::fieldsOnScreen(pm), std::vector<std::wstring>{L"amount_edit"});
    typeInto(w, find(w, L"amount_edit"), L"100");
    EXPECT_EQ(Testing::pressTab(pm, 1), std::vector<std::wstring>{L"amount_edit"});
    Platform::Headless::typeText(L"1");
    EXPECT_EQ(Testing::pressTab(pm, 1, true), std::vector<std::wstring>{L"amount_edit"});
    Platform::Headless::typeText(L"150");
    idle();
    EXPECT_EQ(textOf(w, L"amount_edit"), L"150");
    click(w, find(w, L"borrow"));
    waitForTasks();
    idle();
    const std::vector<std::string> sent = bodies("api/borrowSubmit.do");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("&amount=150&"), std::string::npos) << sent[0];
}

TEST_F(BorrowWindowTest, ALostAnswerIsShownAsUnknownAndTheWindowNeverSendsItAgain) {
    loginCurrent("cn", "lender", "100001");
    SpotBorrowWnd* w = openWindow();
    click(w, find(w, L"tab_btc"));
    waitForTasks();
    Testing::script("api/borrowSubmit.do", R"({"closeAfterAnswering":true})");
    borrow(w, L"2");
    EXPECT_EQ(textOf(w, L"alert"), Velmor::API::kOutcomeUnknownText);
    EXPECT_FALSE(find(w, L"borrow")->IsEnabled());
    click(w, find(w, L"borrow"));
    pressKey(VK_RETURN);
    waitForTasks();
    EXPECT_EQ(bodies("api/borrowSubmit.do"), std::vector<std::string>{"isClient=5&symbol=1&amount=2&rate=0%2E1&couponId="});
    // The exchange did take it: the reloaded figures say so.
    EXPECT_EQ(textOf(w, L"outstanding"), L"฿48");
}

TEST_F(BorrowWindowTest, ARefusedBorrowSaysWhyAndMayBeTriedAgain) {
    loginCurrent("cn", "lender", "100001");
    SpotBorrowWnd* w = openWindow();
    Testing::script("api/borrowSubmit.do", R"({"json":{"result":false,"resultCode":406}})");
    borrow(w, L"200");
    EXPECT_EQ(textOf(w, L"alert"), std::wstring(SpotBorrowWnd::kFailedPrefix) + L"可借金额不足，借入金额过高");
    EXPECT_TRUE(find(w, L"borrow")->IsEnabled());
    borrow(w, L"200");
    EXPECT_EQ(textOf(w, L"alert"), SpotBorrowWnd::kSucceededText);
    EXPECT_EQ(received("api/borrowSubmit.do").size(), 2u);
}

TEST_F(BorrowWindowTest, TheSafetyDisplayFollowsTheRatio) {
    struct Case {
        double ratio;
        const wchar_t* text;
        DWORD colour;
        const wchar_t* image;
    };
    const Case cases[] = {
        {0, L"", 0, L""},
        {110, L"", 0, L""},
        {110.5, L"危险", 0xFFEF4832, L"red.png"},
        {149.99, L"危险", 0xFFEF4832, L"red.png"},
        {150, L"预警", 0xFFF39800, L"yellow.png"},
        {179.9, L"预警", 0xFFF39800, L"yellow.png"},
        {180, L"安全", 0xFF03A103, L"green.png"},
        {300, L"安全", 0xFF03A103, L"green.png"},
    };
    for (const Case& c : cases) {
        const SpotBorrowWnd::Safety s = SpotBorrowWnd::safetyOf(c.ratio);
        EXPECT_EQ(s.text, c.text) << c.ratio;
        EXPECT_EQ(s.colour, c.colour) << c.ratio;
        EXPECT_EQ(s.image, c.image) << c.ratio;
    }

    // With a loan lent out the exchange reports a ratio of 250.75.
    AccountPtr account = loginCurrent("cn", "lender", "100001");
    lend("100001", placeBorrow(account, "3", "1000"));
    SpotBorrowWnd* w = openWindow();
    EXPECT_EQ(textOf(w, L"safe_text"), L"安全");
    EXPECT_EQ(textOf(w, L"safe_percent"), L"(250%)");
    EXPECT_EQ(std::wstring(find(w, L"safe_progress")->GetBkImage()), L"file='green.png' source='0,0,60,8' dest='0,5,60,13'");
}

TEST_F(BorrowWindowTest, OpensModalOverItsOwnerAndTellsTheFrame) {
    loginCurrent("cn", "lender", "100001");
    int opened = 0, closed = 0;
    OS::Subscription a = frame->popupOpened.subscribe([&](NData::Frame&) { ++opened; });
    OS::Subscription b = frame->popupClosed.subscribe([&](NData::Frame&) { ++closed; });
    SpotBorrowWnd* w = SpotBorrowWnd::open(host->GetHWND());
    ASSERT_NE(w, nullptr);
    HWND h = w->GetHWND();
    bool ownerDisabled = false;
    runSteps({{[&] { return ::IsWindow(h) && w->getModel()->getCurrency() == 0; },
               [&] {
                   ownerDisabled = !::IsWindowEnabled(host->GetHWND());
                   press(w, find(w, L"closebtn"));
               }}});
    waitUntil([&] { return !::IsWindow(h); });
    EXPECT_TRUE(ownerDisabled);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
}

// ---- the coupon strip, without the exchange ----

class CouponStripHost : public OWindowImplBase {
public:
    explicit CouponStripHost(std::shared_ptr<NData::CBorrowData> model) : model(std::move(model)) {}
    void InitWindow() override {
        strip = new CBorrowCouponsList(this, &m_PaintManager, model);
        static_cast<CContainerUI*>(m_PaintManager.GetRoot())->Add(strip);
    }
    void Notify(TNotifyUI& msg) override { strip->Notify(msg); }
    CBorrowCouponsList* strip = nullptr;

protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorCouponStripHost"; }
    CDuiString GetSkinFile() override { return L"empty.xml"; }

private:
    std::shared_ptr<NData::CBorrowData> model;
};

TEST_F(BorrowWindowTest, TheCouponStripPagesThreeAtATimeAndTogglesTheChoice) {
    auto model = std::make_shared<NData::CBorrowData>();
    NData::BorrowInfo info;
    for (int i = 0; i < 4; ++i) {
        NData::BorrowCoupon c;
        c.id = std::to_string(10 + i);
        c.amount = 5 + i;
        c.discount = 1;  // a fixed amount
        info.coupons.push_back(c);
    }
    model->setBorrowAccount(info, NData::kLendCash);
    auto* w = new CouponStripHost(model);
    w->Create(host->GetHWND(), L"CouponStripHost", WS_POPUP | WS_VISIBLE, 0, 0, 0, 480, 160);
    idle();
    EXPECT_EQ(textOf(w, L"page_name"), L"第1/2页");
    EXPECT_EQ(textOf(w, L"percent_1"), L"5元");
    EXPECT_FALSE(find(w, L"prev")->IsVisible());
    EXPECT_TRUE(find(w, L"next")->IsVisible());

    click(w, find(w, L"next"));
    EXPECT_EQ(textOf(w, L"page_name"), L"第2/2页");
    EXPECT_EQ(textOf(w, L"percent_1"), L"8元");
    EXPECT_TRUE(find(w, L"coupon_1")->IsVisible());
    EXPECT_FALSE(find(w, L"coupon_2")->IsVisible());
    EXPECT_FALSE(find(w, L"coupon_3")->IsVisible());
    EXPECT_FALSE(find(w, L"next")->IsVisible());
    // The hidden button, pressed anyway (as a late click could).
    TNotifyUI next{};
    next.sType = DUI_MSGTYPE_CLICK;
    next.pSender = find(w, L"next");
    w->strip->Notify(next);
    EXPECT_EQ(w->strip->getPage(), 1) << "there is no third page";

    click(w, find(w, L"image_btn_1"));
    EXPECT_EQ(model->getSelectedCouponId(), "13");
    EXPECT_EQ(find(w, L"image_btn_1")->GetBorderSize(), 2);
    click(w, find(w, L"image_btn_1"));
    EXPECT_EQ(model->getSelectedCouponId(), "") << "a second click clears the choice";
    EXPECT_EQ(find(w, L"image_btn_1")->GetBorderSize(), 0);

    // Three coupons fit one page: neither button.
    info.coupons.pop_back();
    model->setBorrowAccount(info, NData::kLendCash);
    w->strip->setPage(0);
    w->strip->fill();
    w->strip->updatePaging();
    EXPECT_EQ(textOf(w, L"page_name"), L"第1/1页");
    EXPECT_FALSE(find(w, L"prev")->IsVisible());
    EXPECT_FALSE(find(w, L"next")->IsVisible());
}

}  // namespace
