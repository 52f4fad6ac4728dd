// The futures order window against the loopback exchange: orders of each kind and side sent
// exactly as typed, numbers typed with a separator their edit cannot take, pasted texts that
// are no number and keys that cannot belong to one, closing limited by what the position
// holds, one press one order, the refusals and an answer that was lost, and the window
// following the order kind, the display settings and the frame's coin.
#include <gtest/gtest.h>

#include "chart/ui/NumericInputFilter.h"
#include "core/StringUtil.h"
#include "futures/FuturesEditor.h"
#include "futures/FuturesErrorTable.h"
#include "tests/support/ControlFit.h"
#include "tests/support/NumericInputCases.h"
#include "tests/support/TabStops.h"
#include "model/AccountSettingsManager.h"
#include "rest/requests/RequestKind.h"
#include "tasks/FuturesOrderTasks.h"
#include "tasks/FuturesSwitchTasks.h"
#include "ui/futures/FuturesTradeWnd.h"
#include "ui/futures/UIFuturesTradeEdit.h"
#include "ui/spot/OrderKindSelection.h"

#include "FuturesUiFixture.h"

using namespace Velmor;
using namespace FuturesUiTest;

namespace {

class FuturesTradeWndTest : public FuturesUiFixture {
protected:
    void SetUp() override {
        FuturesUiFixture::SetUp();
        getOrderKindSelection()->selectKind(ORDER_KIND_LIMIT);
    }

    FuturesTradeWnd* open() {
        FuturesTradeWnd* w = FuturesTradeWnd::create(nullptr, "frame0");
        EXPECT_NE(w, nullptr);
        w->showWindowAt(100, 100);
        Platform::TestLoop::runUntilIdle();
        hwnd = w->GetHWND();
        return w;
    }
    // A control of the pane shown (both panes have an "amount").
    template <typename T = CControlUI>
    T* pane(FuturesTradeWnd* w, const wchar_t* name) {
        return dynamic_cast<T*>(w->GetPaintManager()->FindSubControlByName(w->getCurrentPane(), name));
    }
    std::wstring text(const wchar_t* name) { return find(hwnd, name)->GetText(); }
    int height() {
        RECT rc{};
        ::GetWindowRect(hwnd, &rc);
        return rc.bottom - rc.top;
    }
    void press(const wchar_t* button) {
        click(hwnd, find(hwnd, button));
        waitIdle();
    }

    HWND hwnd = nullptr;
};

TEST_F(FuturesTradeWndTest, OrdersOfEachKindAndSideGoOutExactlyAsTyped) {
    trader();
    FuturesTradeWnd* w = open();
    // A spot kind stored meanwhile gives way to the normal futures kind.
    EXPECT_EQ(getOrderKindSelection()->getKind(), ORDER_KIND_FUTURES_NORMAL);
    EXPECT_EQ(w->getCurrentPane()->GetName(), L"UIFuturesTradeEditLimit");

    typeInto(hwnd, pane<CEditUI>(w, L"price"), L"50.5");
    typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"2");
    press(L"open_long");
    auto limit = lastFields("future/api/trade.do");
    EXPECT_EQ(limit, (std::map<std::string, std::string>{{"isClient", "5"}, {"symbol", "0"}, {"current_symbol", "0"}, {"type", "1"},
                                                          {"contractId", kBtcWeek}, {"price", "50.50"},
                                                          {"matchPrice", "0"}, {"amount", "2"}, {"leverRate", "10"}}));
    EXPECT_EQ(text(L"alert"), L"下单成功");
    EXPECT_EQ(pane(w, L"price")->GetText(), L"") << "a placed order empties the form";

    // Market price: the price edit is off and the order carries no price of its own.
    click(hwnd, pane(w, L"rival_price"));
    EXPECT_FALSE(pane(w, L"price")->IsEnabled());
    typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"3");
    press(L"open_short");
    auto market = lastFields("future/api/trade.do");
    EXPECT_EQ(market["type"], "2");
    EXPECT_EQ(market["matchPrice"], "1");
    EXPECT_EQ(market["amount"], "3");

    // Trail orders: the pane makes the window 52 pixels taller and publishes kind 8. (The
    // market order's position may show the close buttons meanwhile.)
    const auto rowsHidden = [this] {
        return 44 * (!find(hwnd, L"close_layout")->IsVisible() + !find(hwnd, L"lever_layout")->IsVisible());
    };
    EXPECT_EQ(height(), 438 - rowsHidden());
    find<CComboUI>(hwnd, L"type")->SelectItem(1, false);
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(w->getCurrentPane()->GetName(), L"UIFuturesTradeEditTrail");
    EXPECT_EQ(height(), 490 - rowsHidden());
    EXPECT_EQ(getOrderKindSelection()->getKind(), ORDER_KIND_FUTURES_TRAIL);
    typeInto(hwnd, pane<CEditUI>(w, L"edit_percent"), L"1.5");
    typeInto(hwnd, pane<CEditUI>(w, L"triagge_price"), L"390");
    typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"4");
    press(L"open_long");
    auto trail = lastFields("future/api/tradeTrack.do");
    EXPECT_EQ(trail, (std::map<std::string, std::string>{{"isClient", "5"}, {"symbol", "0"}, {"current_symbol", "0"}, {"type", "1"},
                                                          {"contractId", kBtcWeek}, {"price", "390.00"},
                                                          {"amount", "4"}, {"leverRate", "10"}, {"range", "0.015"}}));
    EXPECT_EQ(text(L"alert"), L"下单成功");
}

// Each figure typed after a Tab goes to the field it is meant for, in both forms (50.5, Tab, 2
// is a price and an amount, never the price 50.52), and the order the exchange gets is the one
// typed. The fields follow each other as they stand on the screen; Shift+Tab goes back, and
// both wrap.
TEST_F(FuturesTradeWndTest, TabMovesFromFieldToFieldInBothFormsAndTheOrderSentIsTheOneTyped) {
    struct Case {
        int comboItem;
        const wchar_t* pane;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> inputs;
        const char* path;
        std::map<std::string, std::string> sent;
    };
    const Case cases[] = {
        {0, L"UIFuturesTradeEditLimit", {{L"price", L"50.5"}, {L"amount", L"2"}}, "future/api/trade.do",
         {{"price", "50.50"}, {"amount", "2"}}},
        {1, L"UIFuturesTradeEditTrail", {{L"edit_percent", L"1.5"}, {L"triagge_price", L"390"}, {L"amount", L"4"}},
         "future/api/tradeTrack.do", {{"range", "0.015"}, {"price", "390.00"}, {"amount", "4"}}},
    };
    trader();
    FuturesTradeWnd* w = open();
    CPaintManagerUI& pm = *w->GetPaintManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(Util::wideToAnsi(c.pane));
        find<CComboUI>(hwnd, L"type")->SelectItem(c.comboItem, false);
        Platform::TestLoop::runUntilIdle();
        ASSERT_EQ(w->getCurrentPane()->GetName(), c.pane);
        std::vector<std::wstring> names;
        for (const auto& input : c.inputs) names.push_back(input.first);
        EXPECT_EQ(Testing::fieldsOnScreen(pm), names);
        click(hwnd, pane(w, names.front().c_str()));
        for (size_t i = 0; i < c.inputs.size(); ++i) {
            if (i > 0) EXPECT_EQ(Testing::pressTab(pm, 1), std::vector<std::wstring>{names[i]});
            Platform::Headless::typeText(c.inputs[i].second);
            Platform::TestLoop::runUntilIdle();
        }
        // Round the form both ways from the last field, changing nothing.
        std::vector<std::wstring> forward = names;
        EXPECT_EQ(Testing::pressTab(pm, names.size()), forward);
        const std::vector<std::wstring> backward(names.rbegin() + 1, names.rend());
        std::vector<std::wstring> back = backward;
        back.push_back(names.back());
        EXPECT_EQ(Testing::pressTab(pm, names.size(), true), back);
        for (const auto& input : c.inputs) EXPECT_EQ(pane(w, input.first)->GetText(), input.second);
        press(L"open_long");
        auto fields = lastFields(c.path);
        for (const auto& f : c.sent) EXPECT_EQ(fields[f.first], f.second) << f.first;
        EXPECT_EQ(text(L"alert"), L"下单成功");
    }
}

// After a switch of margin mode the form offers orders of the new mode: the word that an
// earlier order was placed goes, while what the form still has to say stays.
TEST_F(FuturesTradeWndTest, AnEarlierOrdersPlacedGoesWithASwitchOfMarginMode) {
    auto account = trader();
    FuturesTradeWnd* w = open();
    typeInto(hwnd, pane<CEditUI>(w, L"price"), L"50.5");
    typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"1");
    press(L"open_long");
    ASSERT_EQ(text(L"alert"), L"下单成功");
    // The order rests, so the exchange would refuse a switch: the mode is set on both sides
    // as a switch that went through would leave it. The order's push of the account can come
    // after the switch on a busy machine, and the reload it starts shows the exchange's mode.
    NData::AccountSettingsManager* settings = NData::AccountSettingsManager::getInstance();
    const auto switchTo = [&](int mode) {
        Testing::SimEnvironment::sim().control(
            "rest/state", std::string(R"({"userId":"100001","futures":{"btc":5,"ltc":100,"bondType":)") +
                              (mode == NData::BOND_FIXED ? "2" : "1") + R"(,"btcLever":10,"ltcLever":10,"autoConvert":0}})");
        settings->setFuturesMarginMode(mode, account->getName());
        waitIdle();
    };
    switchTo(NData::BOND_FIXED);
    EXPECT_EQ(text(L"account_mode"), L"逐仓");
    EXPECT_EQ(text(L"alert"), L"");

    // A refusal of the form is not an earlier order's outcome: it stays until it is mended.
    typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"");
    press(L"open_long");
    const std::wstring refusal = text(L"alert");
    ASSERT_FALSE(refusal.empty());
    switchTo(NData::BOND_CROSS);
    EXPECT_EQ(text(L"alert"), refusal);
}

// No text becomes another number in either pane. A number typed with a separator its edit
// cannot take (a comma, a second point, a point in whole contracts), key by key or pasted,
// and a pasted text that is no number the edit can take stay as they are: the order is
// refused with the reason and the focus in that edit, and nothing reaches the exchange. Keys
// that cannot belong to the number are refused where they are typed. A number copied with
// blanks and a line end around it goes out as that number.
TEST_F(FuturesTradeWndTest, NoTextAnEditCannotTakeIsSentAndNoneBecomesAnotherNumber) {
    trader();
    FuturesTradeWnd* w = open();
    using Fill = std::vector<std::pair<const wchar_t*, const wchar_t*>>;
    const Fill normal = {{L"price", L"50.5"}, {L"amount", L"2"}};
    const Fill trail = {{L"edit_percent", L"1.5"}, {L"triagge_price", L"390"}, {L"amount", L"4"}};
    struct Case {
        bool trail;
        const wchar_t* field;
        int decimals;
        std::vector<Testing::RefusedEntry> separated;
        const char* sentField;
        const char* sent;
    };
    const Case cases[] = {
        {false, L"price", 2, {{L"50,5", false, kNumericCommaRefusedText}, {L"50.5.5", true, kNumericSecondPointText}},
         "price", "50.50"},
        {false, L"amount", 0, {{L"2.5", false, kNumericWholeNumberText}}, "amount", "2"},
        {true, L"edit_percent", 1, {{L"1,5", false, kNumericCommaRefusedText}}, "range", "0.015"},
        {true, L"triagge_price", 2, {{L"390.0.5", false, kNumericSecondPointText}}, "price", "390.00"},
        {true, L"amount", 0, {{L"4.5", true, kNumericWholeNumberText}}, "amount", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Util::wideToAnsi(c.field));
        find<CComboUI>(hwnd, L"type")->SelectItem(c.trail ? 1 : 0, false);
        Platform::TestLoop::runUntilIdle();
        const std::string path = c.trail ? "future/api/tradeTrack.do" : "future/api/trade.do";
        const size_t before = received(path).size();
        const wchar_t* number = nullptr;
        for (const auto& input : c.trail ? trail : normal) {
            if (input.first == std::wstring(c.field))
                number = input.second;
            else
                typeInto(hwnd, pane<CEditUI>(w, input.first), input.second);
        }
        ASSERT_NE(number, nullptr);
        auto* edit = pane<CEditUI>(w, c.field);
        for (const Testing::RefusedEntry& r : Testing::refusedEntries(c.separated, c.decimals)) {
            SCOPED_TRACE(Util::wideToAnsi(r.text));
            if (r.pasted)
                pasteInto(hwnd, edit, r.text);
            else
                typeInto(hwnd, edit, r.text);
            EXPECT_EQ(edit->GetText(), r.text) << "kept as it was typed or pasted";
            EXPECT_EQ(text(L"alert"), r.reason) << "said at once";
            EXPECT_EQ(Testing::textCutBy(find(hwnd, L"alert")), 0) << "the reason is cut off its line";
            press(L"open_long");
            EXPECT_EQ(edit->GetText(), r.text);
            EXPECT_EQ(text(L"alert"), r.reason);
            EXPECT_EQ(w->GetPaintManager()->GetFocus(), edit);
        }
        for (const Testing::TypedKeys& t : Testing::typedKeys(c.decimals)) {
            typeInto(hwnd, edit, t.keys);
            EXPECT_EQ(edit->GetText(), t.shown) << Util::wideToAnsi(t.keys);
        }
        EXPECT_EQ(received(path).size(), before) << "nothing reached the exchange";

        pasteInto(hwnd, edit, Testing::copiedWithBlanks(number));
        EXPECT_EQ(edit->GetText(), number);
        EXPECT_FALSE(isNumericRefusalText(text(L"alert")));
        press(L"open_long");
        EXPECT_EQ(text(L"alert"), L"下单成功");
        ASSERT_EQ(received(path).size(), before + 1);
        EXPECT_EQ(lastFields(path)[c.sentField], c.sent);
    }
}

TEST_F(FuturesTradeWndTest, ClosingIsLimitedByWhatThePositionHoldsFree) {
    auto account = trader();
    openPosition(account, kBtcWeek, 0, 1, 5, 380);
    FuturesTradeWnd* w = open();
    EXPECT_TRUE(find(hwnd, L"close_layout")->IsVisible()) << "a position shows the close buttons";

    typeInto(hwnd, pane<CEditUI>(w, L"price"), L"450");
    typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"8");
    const size_t before = received("future/api/trade.do").size();
    press(L"close_long");
    EXPECT_EQ(received("future/api/trade.do").size(), before) << "more than the position holds is never sent";
    EXPECT_NE(text(L"alert").find(L"输入的数量超过了可平数量"), std::wstring::npos) << text(L"alert");

    typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"5");
    press(L"close_long");
    auto close = lastFields("future/api/trade.do");
    EXPECT_EQ(close["type"], "3");
    EXPECT_EQ(close["amount"], "5");
    EXPECT_EQ(close["price"], "450.00");
    // Nothing short is held: closing short has nothing to close.
    typeInto(hwnd, pane<CEditUI>(w, L"price"), L"300");
    typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"1");
    const size_t afterClose = received("future/api/trade.do").size();
    press(L"close_short");
    EXPECT_EQ(received("future/api/trade.do").size(), afterClose);
}

TEST_F(FuturesTradeWndTest, OnePressSendsOneOrderAndALostAnswerIsNeverSentAgain) {
    trader();
    FuturesTradeWnd* w = open();
    typeInto(hwnd, pane<CEditUI>(w, L"price"), L"60");
    typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"1");
    // The exchange carries the order out but the answer never arrives; the presses all come
    // while the order is surely on its way.
    Testing::script("future/api/trade.do", R"({"hold":"lost","closeAfterAnswering":true})");
    const size_t before = received("future/api/trade.do").size();
    click(hwnd, find(hwnd, L"open_long"));
    EXPECT_FALSE(find(hwnd, L"open_long")->IsEnabled()) << "off while the order is on its way";
    click(hwnd, find(hwnd, L"open_long"));
    click(hwnd, find(hwnd, L"open_short"));
    waitUntil([] { return Testing::release("lost") == 1; });
    waitIdle();
    EXPECT_EQ(received("future/api/trade.do").size(), before + 1);
    ASSERT_TRUE(w->getLastTask());
    EXPECT_EQ(w->getLastTask()->getState(), OS::TASK_FAILED);
    const auto& task = static_cast<const TASK::FuturesTradeTask&>(*w->getLastTask());
    EXPECT_FALSE(task.getResponse());
    EXPECT_NE(text(L"alert"), L"下单成功");
    EXPECT_EQ(text(L"alert"), task.getErrorText());
    EXPECT_EQ(pane(w, L"price")->GetText(), L"60") << "the input stays for the user to check";
    EXPECT_TRUE(find(hwnd, L"open_long")->IsEnabled());
    waitIdle();
    EXPECT_EQ(received("future/api/trade.do").size(), before + 1) << "never sent again by itself";
}

// A cancel of the order's task takes no request back: while the task is cancelling the order is
// still on its way (the buttons off, a press starting nothing), and a task ended as cancelled
// leaves the order's fate open, said as such and never sent again.
TEST_F(FuturesTradeWndTest, AnOrderWhoseTaskIsCancelledIsStillOnItsWayAndItsOutcomeUnknown) {
    trader();
    FuturesTradeWnd* w = open();
    typeInto(hwnd, pane<CEditUI>(w, L"price"), L"60");
    typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"1");
    const size_t before = received("future/api/trade.do").size();
    Testing::script("future/api/trade.do", R"({"hold":"cancelled"})");
    click(hwnd, find(hwnd, L"open_long"));
    auto task = w->getLastTask();
    ASSERT_TRUE(task);
    waitUntil([&] { return received("future/api/trade.do").size() == before + 1; });
    int cancelling = 0;
    OS::Subscription watching = task->stateChanged.subscribe([&](const OS::Task& t) {
        if (t.getState() != OS::TASK_CANCELLING) return;
        ++cancelling;
        EXPECT_FALSE(find(hwnd, L"open_long")->IsEnabled()) << "off while the order may still be placed";
        EXPECT_EQ(text(L"alert"), L"正在下单...");
        w->GetPaintManager()->SendNotify(find(hwnd, L"open_short"), DUI_MSGTYPE_CLICK);
        EXPECT_EQ(w->getLastTask(), task) << "a press starts nothing and replaces nothing";
    });
    task->cancel();
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(cancelling, 1);
    EXPECT_EQ(task->getState(), OS::TASK_CANCELLED);
    EXPECT_EQ(text(L"alert"), API::kOutcomeUnknownText);
    EXPECT_TRUE(find(hwnd, L"open_long")->IsEnabled());
    EXPECT_EQ(pane(w, L"price")->GetText(), L"60") << "the input stays for the user to check";
    // The exchange places it after all; nothing goes out again by itself.
    waitUntil([] { return Testing::release("cancelled") == 1; });
    waitIdle();
    EXPECT_EQ(received("future/api/trade.do").size(), before + 1);
    EXPECT_EQ(text(L"alert"), API::kOutcomeUnknownText);
}

// An order on its way is followed to its outcome whatever kind the trader turns to meanwhile:
// each form says that it is on its way with the four buttons off, a press that still arrives
// changes nothing of it, and the answer is said on the form shown.
TEST_F(FuturesTradeWndTest, AnOrdersOutcomeIsShownWhateverKindIsChosenWhileItIsOnItsWay) {
    trader();
    FuturesTradeWnd* w = open();
    const std::wstring sending = L"正在下单...";
    typeInto(hwnd, pane<CEditUI>(w, L"price"), L"60");
    typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"1");
    const size_t before = received("future/api/trade.do").size();
    Testing::script("future/api/trade.do", R"({"hold":"switch","json":{"result":false,"errorCode":20029}})");
    click(hwnd, find(hwnd, L"open_long"));
    auto task = w->getLastTask();
    ASSERT_TRUE(task);
    EXPECT_EQ(text(L"alert"), sending);
    const auto buttonsOff = [this] {
        for (const wchar_t* b : {L"open_long", L"open_short", L"close_long", L"close_short"})
            if (find(hwnd, b)->IsEnabled()) return false;
        return true;
    };
    // The trail form, then the normal one again: each says so and sends nothing.
    getOrderKindSelection()->selectKind(ORDER_KIND_FUTURES_TRAIL);
    Platform::TestLoop::runUntilIdle();
    ASSERT_EQ(w->getCurrentPane()->GetName(), L"UIFuturesTradeEditTrail");
    EXPECT_EQ(text(L"alert"), sending);
    EXPECT_TRUE(buttonsOff());
    typeInto(hwnd, pane<CEditUI>(w, L"edit_percent"), L"1.5");
    typeInto(hwnd, pane<CEditUI>(w, L"triagge_price"), L"390");
    typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"3");
    w->GetPaintManager()->SendNotify(find(hwnd, L"open_long"), DUI_MSGTYPE_CLICK);
    getOrderKindSelection()->selectKind(ORDER_KIND_FUTURES_NORMAL);
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(text(L"alert"), sending);
    EXPECT_TRUE(buttonsOff());
    typeInto(hwnd, pane<CEditUI>(w, L"price"), L"61");
    typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"2");
    w->GetPaintManager()->SendNotify(find(hwnd, L"open_short"), DUI_MSGTYPE_CLICK);
    EXPECT_EQ(w->getLastTask(), task) << "a press while the order is on its way replaces nothing of it";

    waitUntil([] { return Testing::release("switch") == 1; });
    waitUntil([&] { return task->getState() == OS::TASK_FAILED; });
    Platform::TestLoop::runUntilIdle();
    const std::wstring refusal = static_cast<const TASK::FuturesTradeTask&>(*task).getErrorText();
    EXPECT_FALSE(refusal.empty());
    EXPECT_EQ(text(L"alert"), refusal) << "the refusal is said on the form shown";
    EXPECT_EQ(pane(w, L"price")->GetText(), L"61") << "what was typed in the form shown stays";
    EXPECT_FALSE(buttonsOff());
    waitIdle();
    EXPECT_EQ(received("future/api/trade.do").size(), before + 1);
    EXPECT_TRUE(received("future/api/tradeTrack.do").empty());
}

TEST_F(FuturesTradeWndTest, RefusalsSayWhyAndSendNothing) {
    auto account = trader();
    FuturesTradeWnd* w = open();
    NData::AccountSettingsManager& settings = *NData::AccountSettingsManager::getInstance();

    // An account without trail orders: the message each time, and no check of the form.
    settings.setSettingFlags(account->getName(), 0);
    find<CComboUI>(hwnd, L"type")->SelectItem(1, false);
    Platform::TestLoop::runUntilIdle();
    for (int i = 0; i < 2; ++i) {
        press(L"open_short");
        EXPECT_EQ(text(L"alert"), L"账户未开通跟踪委托,请登录网站开通");
    }
    EXPECT_TRUE(received("future/api/tradeTrack.do").empty());

    // An exchange refusal shows the futures table's message and keeps the input.
    settings.setSettingFlags(account->getName(), 1 << 20);
    find<CComboUI>(hwnd, L"type")->SelectItem(0, false);
    Platform::TestLoop::runUntilIdle();
    Testing::script("future/api/trade.do", R"({"json":{"result":false,"errorCode":20029}})");
    typeInto(hwnd, pane<CEditUI>(w, L"price"), L"70");
    typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"1");
    press(L"open_long");
    ASSERT_TRUE(w->getLastTask());
    EXPECT_EQ(w->getLastTask()->getState(), OS::TASK_FAILED);
    EXPECT_FALSE(text(L"alert").empty());
    EXPECT_EQ(text(L"alert"), static_cast<const TASK::FuturesTradeTask&>(*w->getLastTask()).getErrorText());
    EXPECT_EQ(pane(w, L"price")->GetText(), L"70");

    // An invalid form: the editor's message, and nothing goes out.
    const size_t before = received("future/api/trade.do").size();
    typeInto(hwnd, pane<CEditUI>(w, L"price"), L"");
    press(L"open_long");
    EXPECT_EQ(text(L"alert"), L"请输入有效价格");
    EXPECT_EQ(received("future/api/trade.do").size(), before);

    // Futures trading closed to the account: the buttons go grey and off at once, with no
    // reload of the account to prompt it.
    settings.setFuturesEnabled(account->getName(), false);
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(text(L"alert"), L"账户未开通合约交易,请登录国际站网页开通!");
    EXPECT_FALSE(find(hwnd, L"open_long")->IsEnabled());
    EXPECT_EQ(find(hwnd, L"open_long")->GetBkColor(), 0xFFB4B6BAu);
}

// An order that reaches the exchange once its contract has been delivered (the exchange's
// clock at the delivery, the window still on the contract) is refused: the window says why, in
// the normal and the trail form, keeps what was typed, and the exchange books nothing.
TEST_F(FuturesTradeWndTest, AnOrderOnAContractDeliveredMeanwhileIsRefusedWithItsReason) {
    trader();
    FuturesTradeWnd* w = open();
    // This week's contract is delivered on Friday 2026-12-18 at 16:00 on the exchange's clock.
    Testing::SimEnvironment::sim().holdMarketAt(1797580800000);
    const std::wstring reason = NData::futuresErrorMessage(20028);
    ASSERT_FALSE(reason.empty());
    const struct {
        int kind;
        const char* path;
        const wchar_t* price;
    } forms[] = {{0, "future/api/trade.do", L"price"}, {1, "future/api/tradeTrack.do", L"triagge_price"}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.path);
        find<CComboUI>(hwnd, L"type")->SelectItem(f.kind, false);
        Platform::TestLoop::runUntilIdle();
        if (f.kind == 1) typeInto(hwnd, pane<CEditUI>(w, L"edit_percent"), L"1.5");
        typeInto(hwnd, pane<CEditUI>(w, f.price), L"400");
        typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"2");
        const size_t before = received(f.path).size();
        press(L"open_long");
        EXPECT_EQ(received(f.path).size(), before + 1);
        ASSERT_TRUE(w->getLastTask());
        EXPECT_EQ(w->getLastTask()->getState(), OS::TASK_FAILED);
        EXPECT_EQ(text(L"alert"), reason);
        EXPECT_EQ(pane(w, f.price)->GetText(), L"400");
        EXPECT_EQ(pane(w, L"amount")->GetText(), L"2");
    }
    rapidjson::Document booked;
    booked.Parse(Testing::SimEnvironment::sim().control("futures/orders", R"({"userId":"100001"})").c_str());
    EXPECT_TRUE(booked["orders"].Empty());
    EXPECT_TRUE(booked["trail"].Empty());
}

TEST_F(FuturesTradeWndTest, FollowsKindsSettingsAndTheFramesCoin) {
    trader();
    FuturesTradeWnd* w = open();
    // Cross margin, no positions: lever options and close buttons hidden, 88 pixels less.
    EXPECT_EQ(text(L"account_mode"), L"全仓, 10倍杠杆");
    EXPECT_FALSE(find(hwnd, L"lever_layout")->IsVisible());
    EXPECT_FALSE(find(hwnd, L"close_layout")->IsVisible());
    EXPECT_EQ(height(), 438 - 88);
    EXPECT_EQ(text(L"max_price"), L"$420.00");
    EXPECT_EQ(text(L"min_price"), L"$380.00");

    // A trail kind chosen in a list container turns the window.
    getOrderKindSelection()->selectKind(ORDER_KIND_FUTURES_TRAIL);
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(w->getCurrentPane()->GetName(), L"UIFuturesTradeEditTrail");
    getOrderKindSelection()->selectKind(ORDER_KIND_FUTURES_NORMAL);
    Platform::TestLoop::runUntilIdle();

    // The display currency resets the form and shows the new unit.
    typeInto(hwnd, pane<CEditUI>(w, L"price"), L"55");
    NData::PropertyManager::getInstance()->setInt64("showCurrencyType", 1);
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(pane(w, L"price")->GetText(), L"");
    EXPECT_EQ(pane(w, L"price_unit")->GetText(), L"\u00A5");
    // Coin amounts take four decimals, contracts none.
    NData::PropertyManager::getInstance()->setInt64("showContractType", 1);
    Platform::TestLoop::runUntilIdle();
    typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"0.123456");
    EXPECT_EQ(pane(w, L"amount")->GetText(), L"0.1234");
    NData::PropertyManager::getInstance()->setInt64("showContractType", 0);
    Platform::TestLoop::runUntilIdle();
    // A point in whole contracts is refused where it stands, never dropped to make 75.
    typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"7.5");
    EXPECT_EQ(pane(w, L"amount")->GetText(), L"7.5");
    EXPECT_EQ(text(L"alert"), kNumericWholeNumberText);

    // An order-book row fills the visible pane one turn later, leaving market price.
    click(hwnd, pane(w, L"rival_price"));
    NData::OrderBookClickedParams row;
    row.item = std::make_shared<NData::OrderBookFuturesItem>();
    row.item->setPrice(399.5);
    row.item->setCumulativeAmount(6);
    frame()->orderBookClicked.notify(row);
    EXPECT_FALSE(pane(w, L"price")->IsEnabled());
    Platform::TestLoop::runUntilIdle();
    EXPECT_TRUE(pane(w, L"price")->IsEnabled());
    EXPECT_FALSE(pane<COptionUI>(w, L"rival_price")->IsSelected());
    EXPECT_EQ(pane(w, L"amount")->GetText(), L"6");
    EXPECT_FALSE(isNumericRefusalText(text(L"alert"))) << "the refused amount was replaced, and its message with it";

    // A spot coin hands the frame over to the spot order window.
    int handedOver = 0;
    OS::Subscription s = frame()->tradeRequested.subscribe([&](NData::Frame&) { ++handedOver; });
    frame()->setCoinKey("cn.BTC");
    EXPECT_EQ(handedOver, 1);
    // Escape hides the window.
    frame()->setCoinKey(kBtcWeekKey);
    Platform::Headless::pressKey(VK_ESCAPE);
    Platform::TestLoop::runUntilIdle();
    EXPECT_FALSE(::IsWindowVisible(hwnd));
}

// Coins typed in the order form go out as the whole contracts they are: binary noise never
// takes one off (1.005 BTC at 60000 is 603 contracts of 100, not 602), and only a true
// fraction of a contract is cut.
TEST_F(FuturesTradeWndTest, CoinsTypedGoOutAsTheWholeContractsTheyAre) {
    trader();
    NData::PropertyManager::getInstance()->setInt64("showContractType", 1);
    struct ContractsAgain {
        ~ContractsAgain() { NData::PropertyManager::getInstance()->setInt64("showContractType", 0); }
    } contractsAgain;
    setTicker(kBtcWeekKey, 60000, 61000, 59000);
    FuturesTradeWnd* w = open();
    const struct {
        const wchar_t* coins;
        const char* contracts;
    } cases[] = {{L"1.005", "603"}, {L"1.015", "609"}, {L"0.0051", "3"}, {L"0.1", "60"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Util::wideToAnsi(c.coins));
        const size_t before = received("future/api/trade.do").size();
        // A short above the market rests, holding little margin.
        typeInto(hwnd, pane<CEditUI>(w, L"price"), L"60000");
        typeInto(hwnd, pane<CEditUI>(w, L"amount"), c.coins);
        press(L"open_short");
        ASSERT_EQ(received("future/api/trade.do").size(), before + 1);
        EXPECT_EQ(lastFields("future/api/trade.do")["amount"], c.contracts);
        EXPECT_EQ(text(L"alert"), L"下单成功");
    }
}

// The trail form carries the account's margin mode from the moment it shows: in cross margin
// it reads 全仓 with the account's lever and offers no lever options, and the window keeps its
// height when the account's figures come again.
TEST_F(FuturesTradeWndTest, TheTrailFormShowsTheAccountsMarginModeFromTheStart) {
    auto account = trader();
    TASK::FuturesCrossLeverRequestTask::start(20, 0, account);
    waitIdle();
    FuturesTradeWnd* w = open();
    ASSERT_EQ(text(L"account_mode"), L"全仓, 20倍杠杆");
    const int normalHeight = height();
    ASSERT_EQ(normalHeight, 438 - 88);

    find<CComboUI>(hwnd, L"type")->SelectItem(1, false);
    ASSERT_EQ(w->getCurrentPane()->GetName(), L"UIFuturesTradeEditTrail");
    const auto shownAsCross = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(w->getEditor()->crossMargin);
        EXPECT_EQ(text(L"account_mode"), L"全仓, 20倍杠杆");
        EXPECT_FALSE(find(hwnd, L"lever_layout")->IsVisible());
        EXPECT_EQ(height(), 490 - 88);
    };
    shownAsCross("as the form shows");
    Platform::TestLoop::runUntilIdle();
    shownAsCross("one turn later");
    NData::FuturesAccountManager::getInstance()->requestFuturesAccount(account);
    waitIdle();
    shownAsCross("after the account's figures came again");

    typeInto(hwnd, pane<CEditUI>(w, L"edit_percent"), L"1.5");
    typeInto(hwnd, pane<CEditUI>(w, L"triagge_price"), L"390");
    typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"1");
    press(L"open_long");
    EXPECT_EQ(lastFields("future/api/tradeTrack.do")["leverRate"], "20");
}

// With only a "cn" account current, a contract of the "com" site says which account it needs
// from the moment the window shows, whatever is typed; the buttons are off and a press that
// still arrives sends nothing. A "com" account made current may trade it.
TEST_F(FuturesTradeWndTest, ACnAccountIsToldAContractNeedsAComAccountAndSendsNothing) {
    auto cn = login("cn", "futures-cn-only", "100001");
    NData::AccountManager::getInstance()->setCurrentAccount(cn);
    waitIdle();
    frame()->setCoinKey(kBtcWeekKey);
    FuturesTradeWnd* w = open();
    const std::wstring needed = L"合约交易需使用国际站账户";
    EXPECT_EQ(text(L"alert"), needed);
    EXPECT_FALSE(find(hwnd, L"open_long")->IsEnabled());
    EXPECT_EQ(find(hwnd, L"open_long")->GetBkColor(), 0xFFB4B6BAu);
    typeInto(hwnd, pane<CEditUI>(w, L"price"), L"400");
    typeInto(hwnd, pane<CEditUI>(w, L"amount"), L"1");
    EXPECT_EQ(text(L"alert"), needed) << "what is typed does not hide why nothing can be sent";
    w->GetPaintManager()->SendNotify(find(hwnd, L"open_long"), DUI_MSGTYPE_CLICK);
    waitIdle();
    EXPECT_EQ(text(L"alert"), needed);
    EXPECT_FALSE(w->getLastTask());
    EXPECT_TRUE(received("future/api/trade.do").empty());

    trader();
    frame()->setCoinKey(kBtcWeekKey);
    waitIdle();
    EXPECT_EQ(text(L"alert"), L"");
    EXPECT_TRUE(find(hwnd, L"open_long")->IsEnabled());
}

// In fixed margin the margin a new order can use is the contract's own available amount: the
// coin's fixed balance while no contract is held, not the free value of other contracts.
TEST_F(FuturesTradeWndTest, FixedMarginOffersTheFixedBalanceBeforeAnyContractIsHeld) {
    auto account = trader("100177");
    TASK::FuturesMarginModeRequestTask::start("2", account);
    waitIdle();
    open();
    EXPECT_EQ(text(L"account_mode"), L"逐仓");
    EXPECT_EQ(text(L"bond"), L"\u0E3F5.0000");
    EXPECT_NE(text(L"can_open").find_first_of(L"123456789"), std::wstring::npos) << "nothing can be opened";
}

}  // namespace
