// The spot order window with its buy and sell pages against the loopback exchange, with a
// logged-in account: every kind placed from its panel on both sides (the exact bytes the
// exchange received), refusals and their texts, numbers typed with a separator their edit
// cannot take, pasted texts that are no number and keys that cannot belong to one, the trade
// password, one click one order, a lost answer never sent again, the
// account going away, the frame's coin and order book, and the order kind shared with the
// rest of the program.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "chart/ui/NumericInputFilter.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "model/Account2Maps.h"
#include "model/AccountManager.h"
#include "model/AccountSettingsManager.h"
#include "model/CoinList.h"
#include "model/OrderBookItem.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win32/Input.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/WindowHost.h"
#include "spot/SpotAccount.h"
#include "spot/SpotAccountManager.h"
#include "spot/SpotOrderEditorBase.h"
#include "rest/requests/RequestKind.h"
#include "tests/support/ControlFit.h"
#include "tests/support/NumericInputCases.h"
#include "tests/support/TabStops.h"
#include "tests/support/TestHome.h"
#include "tests/ui/spot/entry/EntryTestSupport.h"
#include "ui/spot/OrderKindSelection.h"
#include "ui/spot/SpotOrderTradeWnd.h"
#include "ui/spot/UIAccountBar.h"
#include "ui/spot/UISpotOrderTrade.h"

using namespace Velmor;
using namespace EntryTest;
using Velmor::Platform::TestLoop;
namespace Input = Velmor::Platform::Input;

namespace {

struct KindCase {
    const char* name;
    bool buy;
    const wchar_t* item;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> inputs;
    const char* path;
    std::string rest;  // the fields after the password
};

class EntryOrderWindowTest : public OrderWindowFixture {
protected:
    int windowHeight() {
        RECT rc;
        GetWindowRect(hwnd, &rc);
        return rc.bottom - rc.top;
    }
    std::string alert() { return Util::wideToAnsi(text(L"lab_alert")); }
    // Runs the loop until the exchange holds `count` plain orders. The log already holds the
    // loads of the login before any order, so only the order's own path says it has arrived
    // (a held answer can only be released once its request is in).
    void waitForOrdersAtExchange(size_t count) {
        Testing::pumpUntil([&] { return received("api/trade_v2.do").size() == count; });
    }
    bool tradeEnabled() { return find(L"btn_trade")->IsEnabled(); }
    CControlUI* focused() { return window->GetPaintManager()->GetFocus(); }
    void requirePassword(const std::shared_ptr<NData::Account>& account) {
        NData::AccountSettingsManager::getInstance()->setTradePasswordEnabled(account->getName(), 0);
    }
    // Waits until the program holds the balances the exchange holds. An order that fills
    // moves them, and a balance that moves clears the form, so typing before the news of the
    // last fill has arrived races it. The program reloads them after each accepted order; the
    // exchange's own news of a change comes on the account's push link, which this suite does
    // not open, so where the program's reload left them behind the test asks again, as that
    // news would.
    void catchUpWithExchange(const std::shared_ptr<NData::Account>& account) {
        auto* spots = NData::Account2SpotAccount::getInstance();
        auto same = [&] {
            auto spot = spots->get(account->getName());
            return spot && std::fabs(spot->btc.available - simBalance("100001", "available", "btc")) < 1e-8 &&
                   std::fabs(spot->cash.available - simBalance("100001", "available", "cny")) < 1e-8;
        };
        auto reloadsDone = [] { return OS::TaskManager::getInstance()->getTasks().size() == 0; };
        Testing::pumpUntil(reloadsDone);
        for (int asked = 0; !same() && asked < 3; ++asked) {
            int loads = 0;
            OS::Subscription counting = spots->replaced.subscribe(
                [&](Util::Map<std::string, std::shared_ptr<NData::SpotAccount>>*, const std::string& key) {
                    if (key == account->getName()) ++loads;
                });
            NData::SpotAccountManager::getInstance()->requestSpotAccount(account);
            Testing::pumpUntil([&] { return loads > 0; });
            Testing::pumpUntil(reloadsDone);
        }
        auto spot = spots->get(account->getName());
        ASSERT_TRUE(same()) << "the program's balances never caught up with the exchange's: btc "
                            << (spot ? spot->btc.available : -1) << " / " << simBalance("100001", "available", "btc")
                            << ", cny " << (spot ? spot->cash.available : -1) << " / "
                            << simBalance("100001", "available", "cny");
        idle();
    }
    // The kind's form on its side, asking for the trade password.
    void showForm(const std::shared_ptr<NData::Account>& account, const KindCase& c) {
        ASSERT_NO_FATAL_FAILURE(catchUpWithExchange(account));
        requirePassword(account);
        selectTab(c.buy);
        chooseKind(c.item);
        ASSERT_TRUE(shown(L"hl_password"));
    }
    // Empties the edit with the keys: all of it selected, then Backspace.
    void clear(const wchar_t* name) {
        type(name, L"");
        Input::key(VK_CONTROL, true);
        key('A');
        Input::key(VK_CONTROL, false);
        key(VK_BACK);
    }
    // Places the order the form holds, with the trade password "pw&1": it is accepted, and
    // the exchange got exactly one order more than `before`, the one the kind expects.
    void placeAndExpectSent(const KindCase& c, size_t before) {
        tradeAndWait();
        EXPECT_EQ(alert(), Util::wideToAnsi(L"下单成功"));
        const auto sent = bodies(c.path);
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back(), expectedBody(c, "pw&1"));
    }
    // What the exchange must receive for the kind, with that trade password.
    static std::string expectedBody(const KindCase& c, const std::string& password) {
        if (std::string(c.path) == "api/trade_v2.do") {
            const char* type = c.item == std::wstring(L"limit") ? (c.buy ? "buy" : "sell")
                                                                 : (c.buy ? "buy_market" : "sell_market");
            return tradeBody("btc_cny", type, password, c.rest);
        }
        return "isClient=5&tradePwd=" + Util::urlEncode(password) + c.rest;
    }
};

// Every kind on both sides, filled with what the user types and what the exchange must get.
std::vector<KindCase> everyKind() {
    return {
        {"limit buy", true, L"limit", {{L"txt_price", L"3999"}, {L"txt_amount", L"0.5"}}, "api/trade_v2.do",
         "&rate=3999&amount=0%2E5"},
        {"limit sell", false, L"limit", {{L"txt_price", L"4000.5"}, {L"txt_amount", L"0.25"}}, "api/trade_v2.do",
         "&rate=4000%2E5&amount=0%2E25"},
        {"market buy", true, L"market", {{L"txt_reckon", L"100.555"}}, "api/trade_v2.do", "&rate=100%2E55"},
        {"market sell", false, L"market", {{L"txt_reckon", L"0.123456"}}, "api/trade_v2.do", "&amount=0%2E1234"},
        {"trigger buy", true, L"trigger", {{L"edit_trig_price", L"4100"}, {L"edit_buy_price", L"500"}},
         "api/strategy/submitPlanEntrust.do", "&type=1&symbol=0&marketed=1&amount=500&price=500&triggerPrice=4100"},
        {"trigger sell", false, L"trigger", {{L"edit_trig_price", L"3900"}, {L"edit_sell_amount", L"0.5"}},
         "api/strategy/submitPlanEntrust.do",
         "&type=2&symbol=0&marketed=1&amount=0%2E5&price=3900&triggerPrice=3900"},
        {"trail buy", true, L"trail",
         {{L"amount_edit", L"500"}, {L"callback_rate_edit", L"1.5"}, {L"Trigger_price_edit", L"3000.25"}},
         "api/strategy/submitTraceEntrust.do", "&type=1&symbol=0&tradeValue=500&range=1%2E5&protePrice=3000%2E25"},
        {"trail sell", false, L"trail",
         {{L"amount_edit", L"0.5"}, {L"callback_rate_edit", L"2"}, {L"Trigger_price_edit", L"4200"}},
         "api/strategy/submitTraceEntrust.do", "&type=2&symbol=0&tradeValue=0%2E5&range=2&protePrice=4200"},
        {"iceberg buy", true, L"iceberg",
         {{L"total_amount", L"1000"}, {L"avg_amount", L"100"}, {L"price_ariance", L"0.3"}, {L"highest_price", L"4100"}},
         "api/submitContinuousEntrust.do",
         "&type=1&symbol=0&depthRange=0%2E3&tradeValue=1000&singleAvg=100&protePrice=4100"},
        {"iceberg sell", false, L"iceberg",
         {{L"total_amount", L"1.5"}, {L"avg_amount", L"0.1"}, {L"price_ariance", L"0.3"}, {L"lowest_price", L"3900"}},
         "api/submitContinuousEntrust.do",
         "&type=2&symbol=0&depthRange=0%2E3&tradeValue=1%2E5&singleAvg=0%2E1&protePrice=3900"},
        {"twap buy", true, L"twap",
         {{L"edit_price", L"5000"}, {L"edit_sweep_range", L"1"}, {L"edit_sweep_ratio", L"10"},
          {L"edit_order_limit", L"2000"}, {L"edit_highest_price", L"4100.5"}, {L"edit_interval", L"30"}},
         "api/submitInitiativeEntrust.do",
         "&type=1&symbol=0&priceRange=1&tradeValue=5000&orderRatio=10&singleMax=2000&protePrice=4100%2E5"
         "&orderInterval=30"},
        {"twap sell", false, L"twap",
         {{L"edit_price", L"1"}, {L"edit_sweep_range", L"1"}, {L"edit_sweep_ratio", L"10"},
          {L"edit_order_limit", L"0.5"}, {L"edit_lowest_price", L"3900"}, {L"edit_interval", L"60"}},
         "api/submitInitiativeEntrust.do",
         "&type=2&symbol=0&priceRange=1&tradeValue=1&orderRatio=10&singleMax=0%2E5&protePrice=3900&orderInterval=60"},
        {"oco buy", true, L"oco",
         {{L"total_amount", L"1000"}, {L"profit_trigger", L"3900"}, {L"profit_order", L"3899.5"},
          {L"stop_trigger", L"4100"}, {L"stop_order", L"4100.05"}},
         "api/strategy/submitOCOEntrust.do",
         "&type=1&symbol=0&openAmount=1000&spTriggerPrice=3900&spPrice=3899%2E5&slTriggerPrice=4100&slPrice=4100%2E05"},
        {"oco sell", false, L"oco",
         {{L"total_amount", L"0.5"}, {L"profit_trigger", L"4200"}, {L"profit_order", L"4199"},
          {L"stop_trigger", L"3800"}, {L"stop_order", L"3799"}},
         "api/strategy/submitOCOEntrust.do",
         "&type=2&symbol=0&openAmount=0%2E5&spTriggerPrice=4200&spPrice=4199&slTriggerPrice=3800&slPrice=3799"},
    };
}

TEST_F(EntryOrderWindowTest, EveryKindIsPlacedFromItsPanelOnBothSides) {
    auto account = trader("cn", "every-kind");
    requirePassword(account);
    openWindow();
    const std::vector<KindCase> cases = everyKind();
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = received(c.path).size();
        ASSERT_NO_FATAL_FAILURE(showForm(account, c));
        for (const auto& input : c.inputs) type(input.first, input.second);
        type(L"txt_password", L"pw&1");
        ASSERT_NO_FATAL_FAILURE(placeAndExpectSent(c, before));
        // The password is gone with the order, and the form starts over.
        EXPECT_EQ(text(L"txt_password"), L"");
        for (const auto& input : c.inputs) EXPECT_EQ(text(input.first), L"") << Util::wideToAnsi(input.first);
        settle();
        idle();
    }
}

// While the account asks for the trade password, an order of any kind with its edit empty, or
// holding only blanks, is refused before anything is sent, and the password's edit takes the
// focus; typed, it goes out with the order. (A market buy went out with "tradePwd=", and a
// blank one with "tradePwd=%20".)
TEST_F(EntryOrderWindowTest, EveryKindAsksForAMissingTradePasswordBeforeSending) {
    auto account = trader("cn", "no-password");
    requirePassword(account);
    openWindow();
    const std::vector<KindCase> cases = everyKind();
    // Nothing, a space, spaces, an ideographic space (as a Chinese input method types it).
    const std::wstring missing[] = {L"", L" ", L"   ", L"\u3000", L" \u3000 "};
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = received(c.path).size();
        ASSERT_NO_FATAL_FAILURE(showForm(account, c));
        for (const auto& input : c.inputs) type(input.first, input.second);
        ASSERT_EQ(text(L"txt_password"), L"");
        std::vector<std::wstring> shown;
        for (const auto& input : c.inputs) shown.push_back(text(input.first));
        for (const std::wstring& blank : missing) {
            SCOPED_TRACE(Util::wideToAnsi(L"[" + blank + L"]"));
            clear(L"txt_password");
            for (wchar_t ch : blank) key(ch == L' ' ? VK_SPACE : 0xE7, ch);
            ASSERT_EQ(text(L"txt_password"), blank);
            trade();
            idle();
            EXPECT_EQ(alert(), Util::wideToAnsi(L"请输入交易密码"));
            EXPECT_EQ(focused(), find(L"txt_password"));
            EXPECT_EQ(page()->getOrderTask(), nullptr);
            EXPECT_EQ(received(c.path).size(), before) << "sent without the password";
            for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(text(c.inputs[i].first), shown[i]) << "the form stays";
        }
        clear(L"txt_password");
        type(L"txt_password", L"pw&1");
        ASSERT_NO_FATAL_FAILURE(placeAndExpectSent(c, before));
        settle();
        idle();
    }
}

// Tab goes from field to field in every form, as the trader fills it: each figure is typed
// after a Tab into the field it is meant for (3000, Tab, 0.01 is a price and an amount, never
// the price 30000.01) and the order the exchange gets is the one typed. The fields follow each
// other as they stand on the screen, Shift+Tab goes back the same way, and both wrap.
TEST_F(EntryOrderWindowTest, TabMovesFromFieldToFieldInEveryFormAndTheOrderSentIsTheOneTyped) {
    auto account = trader("cn", "tab-stops");
    requirePassword(account);
    openWindow();
    CPaintManagerUI& pm = *window->GetPaintManager();
    for (const KindCase& c : everyKind()) {
        SCOPED_TRACE(c.name);
        const size_t before = received(c.path).size();
        ASSERT_NO_FATAL_FAILURE(showForm(account, c));
        const std::vector<std::wstring> fields = Testing::fieldsOnScreen(pm);
        ASSERT_GE(fields.size(), c.inputs.size() + 1);
        // The first figure with a click, every other one after Tabs only.
        type(c.inputs.front().first, c.inputs.front().second);
        for (size_t i = 1; i < c.inputs.size(); ++i) {
            ASSERT_TRUE(Testing::tabTo(pm, c.inputs[i].first)) << Util::wideToAnsi(c.inputs[i].first);
            typeText(c.inputs[i].second);
            idle();
        }
        ASSERT_TRUE(Testing::tabTo(pm, L"txt_password"));
        typeText(L"pw&1");
        idle();
        // Each field holds its own figure (as far as its places go); none took the next one.
        std::vector<std::wstring> filled;
        for (const auto& input : c.inputs) {
            filled.push_back(text(input.first));
            EXPECT_FALSE(filled.back().empty()) << Util::wideToAnsi(input.first);
            EXPECT_EQ(filled.back(), std::wstring(input.second).substr(0, filled.back().size()))
                << Util::wideToAnsi(input.first);
        }
        // From the first field round the form and back to it, both ways.
        click(hwnd, find(fields.front().c_str()));
        std::vector<std::wstring> forward = Testing::startingAt(fields, fields.front());
        std::rotate(forward.begin(), forward.begin() + 1, forward.end());
        EXPECT_EQ(Testing::pressTab(pm, fields.size()), forward);
        const std::vector<std::wstring> backward(fields.rbegin(), fields.rend());
        EXPECT_EQ(Testing::pressTab(pm, fields.size(), true), backward);
        // Walking the fields changed none of them.
        for (size_t i = 0; i < c.inputs.size(); ++i)
            EXPECT_EQ(text(c.inputs[i].first), filled[i]) << Util::wideToAnsi(c.inputs[i].first);
        ASSERT_NO_FATAL_FAILURE(placeAndExpectSent(c, before));
        settle();
        idle();
    }
}

// A number with many digits goes out with every digit typed: a price held as the double
// just below it (635397645.06 is 635397645.0599999…) is not cut to one cent less.
TEST_F(EntryOrderWindowTest, ANumberWithManyDigitsGoesOutAsTyped) {
    auto account = trader("cn", "many-digits");
    requirePassword(account);
    openWindow();
    const KindCase c = {"limit sell", false, L"limit", {{L"txt_price", L"635397645.06"}, {L"txt_amount", L"0.0001"}},
                        "api/trade_v2.do", "&rate=635397645%2E06&amount=0%2E0001"};
    const size_t before = received(c.path).size();
    ASSERT_NO_FATAL_FAILURE(showForm(account, c));
    for (const auto& input : c.inputs) type(input.first, input.second);
    EXPECT_EQ(text(L"txt_price"), L"635397645.06");
    type(L"txt_password", L"pw&1");
    ASSERT_NO_FATAL_FAILURE(placeAndExpectSent(c, before));
    settle();
}

// No text becomes another number, in any form. A number typed with a separator its edit
// cannot take (a comma, a second point, a point in the whole seconds of a TWAP interval), typed
// key by key or pasted, and a pasted text that is no number the edit can take ("1e-1" was once
// sent as 11) stay as they are: the order is refused with the reason and the focus in that
// edit, and nothing reaches the exchange. Keys that cannot belong to the number are refused
// where they are typed. A number copied with blanks and a line end around it goes in as the
// number alone, and the order carries exactly that.
TEST_F(EntryOrderWindowTest, NoTextAnEditCannotTakeIsSentAndNoneBecomesAnotherNumber) {
    auto account = trader("cn", "separators");
    requirePassword(account);
    openWindow();
    struct Field {
        const wchar_t* name;
        int decimals;
        // A separator refused in it, typed or pasted.
        const wchar_t* separated;
        bool pasted;
        const wchar_t* reason;
        // What is copied for the order everyKind() expects, where it is not what is typed
        // there (typed, the keys beyond the places are refused).
        const wchar_t* copied = nullptr;
    };
    const wchar_t* const comma = kNumericCommaRefusedText;
    const wchar_t* const second = kNumericSecondPointText;
    const wchar_t* const whole = kNumericWholeNumberText;
    // By the order of everyKind(): one edit of each form, with the places it takes.
    const Field fields[] = {
        {L"txt_amount", 4, L"0,5", false, comma},
        {L"txt_price", 2, L"4100,5", false, comma},
        {L"txt_reckon", 2, L"100.5.5", false, second, L"100.55"},
        {L"txt_reckon", 4, L"0,5", true, comma, L"0.1234"},
        {L"edit_trig_price", 4, L"4100,5", true, comma},
        {L"edit_sell_amount", 4, L"1.2.3", false, second},
        {L"callback_rate_edit", 2, L"1,5", false, comma},
        {L"Trigger_price_edit", 4, L"4200.0.1", true, second},
        {L"price_ariance", 2, L"0,3", false, comma},
        {L"total_amount", 4, L"1.5.1", false, second},
        {L"edit_interval", 0, L"2.5", false, whole},
        {L"edit_interval", 0, L"2.5", true, whole},
        {L"stop_order", 2, L"4100,05", false, comma},
        {L"total_amount", 3, L"0,5", true, comma},
    };
    const std::vector<KindCase> kinds = everyKind();
    ASSERT_EQ(kinds.size(), std::size(fields));
    for (size_t i = 0; i < kinds.size(); ++i) {
        const KindCase& c = kinds[i];
        const Field& f = fields[i];
        SCOPED_TRACE(c.name);
        const size_t before = received(c.path).size();
        ASSERT_NO_FATAL_FAILURE(showForm(account, c));
        const wchar_t* number = nullptr;
        for (const auto& input : c.inputs) {
            if (input.first == std::wstring(f.name))
                number = f.copied ? f.copied : input.second;
            else
                type(input.first, input.second);
        }
        ASSERT_NE(number, nullptr);
        type(L"txt_password", L"pw&1");
        for (const Testing::RefusedEntry& r : Testing::refusedEntries({{f.separated, f.pasted, f.reason}}, f.decimals)) {
            SCOPED_TRACE(Util::wideToAnsi(r.text) + (r.pasted ? " pasted" : " typed"));
            clear(f.name);
            if (r.pasted)
                paste(r.text);
            else
                typeText(r.text);
            EXPECT_EQ(text(f.name), r.text) << "kept as it was typed or pasted";
            EXPECT_EQ(text(L"lab_alert"), r.reason) << "said at once";
            EXPECT_EQ(Testing::textCutBy(find(L"lab_alert")), 0) << "the reason is cut off its line";
            trade();
            EXPECT_EQ(text(f.name), r.text);
            EXPECT_EQ(text(L"lab_alert"), r.reason);
            EXPECT_EQ(focused(), find(f.name));
            EXPECT_EQ(page()->getOrderTask(), nullptr);
        }
        for (const Testing::TypedKeys& t : Testing::typedKeys(f.decimals)) {
            clear(f.name);
            typeText(t.keys);
            EXPECT_EQ(text(f.name), t.shown) << Util::wideToAnsi(t.keys);
        }
        EXPECT_EQ(received(c.path).size(), before) << "nothing reached the exchange";

        // Mended: the reason goes, and the order carries exactly the number.
        clear(f.name);
        paste(Testing::copiedWithBlanks(number));
        EXPECT_EQ(text(f.name), number);
        EXPECT_FALSE(isNumericRefusalText(text(L"lab_alert")));
        ASSERT_NO_FATAL_FAILURE(placeAndExpectSent(c, before));
        settle();
        idle();
    }
}

TEST_F(EntryOrderWindowTest, ARefusedFormFocusesTheFieldTheEditorNamesAndSendsNothing) {
    trader("cn", "focus");
    openWindow();
    selectTab(false);
    chooseKind(L"trail");
    type(L"amount_edit", L"0.5");
    type(L"Trigger_price_edit", L"4200");
    trade();
    EXPECT_EQ(focused(), find(L"callback_rate_edit"));
    EXPECT_FALSE(alert().empty());
    EXPECT_EQ(page()->getOrderTask(), nullptr);

    chooseKind(L"oco");
    type(L"total_amount", L"0.5");
    type(L"profit_trigger", L"4200");
    type(L"profit_order", L"4199");
    trade();
    EXPECT_EQ(focused(), find(L"stop_trigger"));
    EXPECT_TRUE(received("api/strategy/submitTraceEntrust.do").empty());
    EXPECT_TRUE(received("api/strategy/submitOCOEntrust.do").empty());
}

TEST_F(EntryOrderWindowTest, TheTradePasswordRowFollowsTheAccountAndARefusal) {
    auto account = trader("cn", "password");
    openWindow();
    // Not required: no row, and the order carries an empty password.
    EXPECT_FALSE(shown(L"hl_password"));
    type(L"txt_price", L"3999");
    type(L"txt_amount", L"0.1");
    Testing::script("api/trade_v2.do", R"({"json":{"result":false,"errorCode":10217}})");
    tradeAndWait();
    EXPECT_EQ(alert(), Util::wideToAnsi(L"请输入交易密码"));
    // The refusal makes the account ask for it: the row shows and takes the focus.
    EXPECT_TRUE(shown(L"hl_password"));
    EXPECT_EQ(focused(), find(L"txt_password"));
    EXPECT_EQ(NData::AccountSettingsManager::getInstance()->getSettings(account->getName())->tradePasswordEnabled, 0);
    EXPECT_EQ(bodies("api/trade_v2.do").back(), tradeBody("btc_cny", "buy", "", "&rate=3999&amount=0%2E1"));

    // Typing clears the message; a wrong password is refused, and the edit is emptied.
    typeText(L"wrong");
    EXPECT_EQ(alert(), "");
    EXPECT_FALSE(shown(L"lab_password"));
    Testing::script("api/trade_v2.do", R"({"json":{"result":false,"errorCode":10218,"errorNum":2}})");
    tradeAndWait();
    EXPECT_EQ(alert(), Util::wideToAnsi(L"密码错误,还可以输入2次"));
    EXPECT_EQ(text(L"txt_password"), L"");
    EXPECT_TRUE(shown(L"lab_password"));
    EXPECT_EQ(bodies("api/trade_v2.do").back(), tradeBody("btc_cny", "buy", "wrong", "&rate=3999&amount=0%2E1"));

    // The strategy table's "free of password timed out" asks for it too.
    settle();
    selectTab(false);
    NData::AccountSettingsManager::getInstance()->setTradePasswordEnabled(account->getName(), 1);
    chooseKind(L"trigger");
    EXPECT_FALSE(shown(L"hl_password"));
    type(L"edit_trig_price", L"3900");
    type(L"edit_sell_amount", L"0.5");
    Testing::script("api/strategy/submitPlanEntrust.do", R"({"json":{"errorCode":"-1"}})");
    tradeAndWait();
    EXPECT_EQ(alert(), Util::wideToAnsi(L"交易密码免输超时"));
    EXPECT_TRUE(shown(L"hl_password"));
    EXPECT_EQ(focused(), find(L"txt_password"));
}

TEST_F(EntryOrderWindowTest, RefusalsShowTheirTextsAndStartNothingWhenTheyMust) {
    auto account = trader("cn", "refusals");
    openWindow();
    struct Case {
        const char* reply;
        const wchar_t* text;
    };
    for (const Case& c : {Case{R"({"result":false,"errorCode":10010})", L"余额不足"},
                          Case{R"({"result":false,"errorCode":10015})", L"下单价格与最新成交价偏差过大"}}) {
        type(L"txt_price", L"3999");
        type(L"txt_amount", L"0.1");
        Testing::script("api/trade_v2.do", std::string(R"({"json":)") + c.reply + "}");
        tradeAndWait();
        EXPECT_EQ(alert(), Util::wideToAnsi(c.text));
        EXPECT_TRUE(tradeEnabled()) << "a refused order can be placed again by the user";
        settle();
        // Emptied as the user would, so that the editor hears of it too.
        clear(L"txt_price");
        clear(L"txt_amount");
        clear(L"txt_reckon");
    }

    // Strategy orders need the account's setting.
    NData::AccountSettingsManager::getInstance()->setSettingFlags(account->getName(), 0);
    chooseKind(L"trail");
    type(L"amount_edit", L"500");
    type(L"callback_rate_edit", L"1");
    type(L"Trigger_price_edit", L"3000");
    trade();
    EXPECT_EQ(alert(), Util::wideToAnsi(L"账户未开通策略交易,请登录网站开通"));
    EXPECT_EQ(page()->getOrderTask(), nullptr);

    // A coin of the other site: said, the button off, and a click that still arrives sends
    // nothing.
    chooseKind(L"limit");
    showCoin("com.BTC", 400);
    EXPECT_EQ(alert(), Util::wideToAnsi(L"中国站账户不能操作国际站币种"));
    EXPECT_FALSE(tradeEnabled());
    window->GetPaintManager()->SendNotify(find(L"btn_trade"), DUI_MSGTYPE_CLICK);
    EXPECT_EQ(page()->getOrderTask(), nullptr);
    EXPECT_TRUE(received("api/strategy/submitTraceEntrust.do").empty());
    EXPECT_EQ(received("api/trade_v2.do").size(), 2u);
}

// A price and a total whose quotient is under a ten-thousandth of a coin leave the amount
// empty: the order is refused as having no amount, and nothing reaches the exchange (it went
// out as amount=0).
TEST_F(EntryOrderWindowTest, AnAmountThatComesToNothingAtItsPlacesIsRefusedAndNotSent) {
    trader("cn", "nothing");
    openWindow();
    const struct {
        bool buy;
        const wchar_t* price;
        const wchar_t* total;
    } cases[] = {{true, L"4000", L"0.29"},  {true, L"3999.99", L"0.01"},  {true, L"123456.78", L"12.34"},
                 {false, L"4000", L"0.29"}, {false, L"3999.99", L"0.01"}, {false, L"123456.78", L"12.34"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Util::wideToAnsi(std::wstring(c.buy ? L"buy " : L"sell ") + c.price + L" / " + c.total));
        selectTab(c.buy);
        clear(L"txt_price");
        type(L"txt_price", c.price);
        // The new price may have derived a total from the last case's amount.
        clear(L"txt_reckon");
        type(L"txt_reckon", c.total);
        EXPECT_EQ(text(L"txt_price"), c.price);
        EXPECT_EQ(text(L"txt_reckon"), c.total);
        EXPECT_EQ(text(L"txt_amount"), L"");
        trade();
        settle();
        EXPECT_EQ(alert(), Util::wideToAnsi(L"请输入有效的数量"));
        EXPECT_EQ(page()->getOrderTask(), nullptr);
        EXPECT_TRUE(received("api/trade_v2.do").empty());
    }
}

// A market order of the whole balance (the 100 % mark) leaves less than the edit's last place
// (a fraction of a fen, a fraction of a ten-thousandth of a coin): the 75 % mark on what is
// left comes to nothing at the edit's places, and the edit stays empty. With the trade
// password typed, the order is refused as a fresh form with that empty edit is, the focus goes
// into the edit, and nothing reaches the exchange (it went out as rate=0 or amount=0, which
// the exchange refused with 非法参数).
TEST_F(EntryOrderWindowTest, AMarkOnWhatAWholeBalanceMarketOrderLeftIsRefusedAsAnEmptyForm) {
    auto account = trader("cn", "leftovers");
    openWindow();
    const struct {
        bool buy;
        const char* type;
        const wchar_t* whole;  // the 100 % mark's figure, as the edit shows it
        const char* sent;
        const char* currency;  // what the order spends
        double place;          // the edit's last place
        const wchar_t* refusal;
    } sides[] = {{true, "buy_market", L"1000", "&rate=1000", "cny", 0.01, L"请输入有效的金额"},
                 {false, "sell_market", L"1.2345", "&amount=1%2E2345", "btc", 0.0001, L"请输入有效的数量"}};
    for (const auto& side : sides) {
        SCOPED_TRACE(side.type);
        Testing::SimEnvironment::sim().control(
            "rest/state", R"({"userId":"100001","balances":{)"
                          R"("available":{"cny":"1000.00567","usd":0,"btc":"1.23456789","ltc":0,"eth":0},)"
                          R"("frozen":{"cny":0,"usd":0,"btc":0,"ltc":0,"eth":0},)"
                          R"("borrowed":{"cny":0,"usd":0,"btc":0,"ltc":0,"eth":0}}})");
        const KindCase form{side.type, side.buy, L"market", {}, "api/trade_v2.do", side.sent};
        ASSERT_NO_FATAL_FAILURE(showForm(account, form));
        const size_t before = bodies("api/trade_v2.do").size();

        click(hwnd, find(L"one"));
        EXPECT_EQ(text(L"txt_reckon"), side.whole);
        type(L"txt_password", L"pw&1");
        ASSERT_NO_FATAL_FAILURE(placeAndExpectSent(form, before));
        settle();
        ASSERT_NO_FATAL_FAILURE(catchUpWithExchange(account));
        const double left = simBalance("100001", "available", side.currency);
        ASSERT_GT(left, 0.0);
        ASSERT_LT(left, side.place) << "the whole balance left less than the edit shows";

        click(hwnd, find(L"three_quarter"));
        EXPECT_EQ(text(L"lab_slider_value"), L"75%");
        EXPECT_EQ(text(L"txt_reckon"), L"");
        clear(L"txt_password");
        type(L"txt_password", L"pw&1");
        trade();
        settle();
        idle();
        EXPECT_EQ(alert(), Util::wideToAnsi(side.refusal));
        EXPECT_EQ(focused(), find(L"txt_reckon"));
        EXPECT_EQ(page()->getOrderTask(), nullptr);
        EXPECT_EQ(bodies("api/trade_v2.do").size(), before + 1) << "nothing more reached the exchange: "
                                                                << bodies("api/trade_v2.do").back();
    }
}

TEST_F(EntryOrderWindowTest, OneClickSendsOneOrderAndALostAnswerIsNeverSentAgain) {
    auto account = trader("cn", "impatient");
    openWindow();
    type(L"txt_price", L"3999");
    type(L"txt_amount", L"0.1");
    Testing::script("api/trade_v2.do", R"({"hold":"order"})");
    trade();
    auto task = page()->getOrderTask();
    ASSERT_TRUE(task);
    waitForOrdersAtExchange(1);
    EXPECT_EQ(alert(), Util::wideToAnsi(L"正在下单..."));
    EXPECT_FALSE(tradeEnabled());
    // A second click and Enter start nothing while the first order is on its way.
    trade();
    window->GetPaintManager()->SendNotify(find(L"btn_trade"), DUI_MSGTYPE_CLICK);
    key(VK_RETURN);
    EXPECT_EQ(page()->getOrderTask(), task);
    EXPECT_EQ(Testing::release("order"), 1);
    Testing::pumpUntil([&] { return ended(*task); });
    idle();
    EXPECT_EQ(alert(), Util::wideToAnsi(L"下单成功"));
    EXPECT_EQ(received("api/trade_v2.do").size(), 1u);
    settle();
    ASSERT_NO_FATAL_FAILURE(catchUpWithExchange(account));

    // The answer is lost: the exchange carried the order out, the client cannot know. (The
    // user information reloaded after the first order has the account ask for its password.)
    type(L"txt_price", L"3998");
    type(L"txt_amount", L"0.1");
    Testing::pumpUntil([&] { return shown(L"hl_password"); });
    type(L"txt_password", L"pw&1");
    Testing::script("api/trade_v2.do", R"({"closeAfterAnswering":true})");
    tradeAndWait();
    EXPECT_EQ(alert(), Util::wideToAnsi(API::kOutcomeUnknownText));
    EXPECT_TRUE(tradeEnabled());
    // Nothing goes out again by itself, however long the window stays open.
    TestLoop::advance(120000);
    settle();
    EXPECT_EQ(received("api/trade_v2.do").size(), 2u);
}

// A cancel of the order's task takes no request back: while the task is cancelling the order is
// still on its way (the button off, a click starting nothing), and a task ended as cancelled
// leaves the order's fate open, said as such and never sent again.
TEST_F(EntryOrderWindowTest, AnOrderWhoseTaskIsCancelledIsStillOnItsWayAndItsOutcomeUnknown) {
    auto account = trader("cn", "cancelled");
    openWindow();
    type(L"txt_price", L"3999");
    type(L"txt_amount", L"0.1");
    Testing::script("api/trade_v2.do", R"({"hold":"cancelled"})");
    trade();
    auto task = page()->getOrderTask();
    ASSERT_TRUE(task);
    waitForOrdersAtExchange(1);
    int cancelling = 0;
    OS::Subscription watching = task->stateChanged.subscribe([&](const OS::Task& t) {
        if (t.getState() != OS::TASK_CANCELLING) return;
        ++cancelling;
        EXPECT_FALSE(tradeEnabled()) << "off while the order may still be placed";
        EXPECT_EQ(alert(), Util::wideToAnsi(L"正在下单..."));
        window->GetPaintManager()->SendNotify(find(L"btn_trade"), DUI_MSGTYPE_CLICK);
        EXPECT_EQ(page()->getOrderTask(), task) << "a click starts nothing and replaces nothing";
    });
    task->cancel();
    idle();
    EXPECT_EQ(cancelling, 1);
    EXPECT_EQ(task->getState(), OS::TASK_CANCELLED);
    EXPECT_EQ(alert(), Util::wideToAnsi(API::kOutcomeUnknownText));
    EXPECT_EQ(page()->getOrderTask(), nullptr);
    EXPECT_TRUE(tradeEnabled());
    // The exchange places it after all; nothing goes out again by itself.
    EXPECT_EQ(Testing::release("cancelled"), 1);
    TestLoop::advance(120000);
    settle();
    EXPECT_EQ(received("api/trade_v2.do").size(), 1u);
    EXPECT_EQ(alert(), Util::wideToAnsi(API::kOutcomeUnknownText));
    ASSERT_NO_FATAL_FAILURE(catchUpWithExchange(account));
}

// An order on its way is followed to its outcome whatever kind or tab the trader turns to
// meanwhile: every form of the page says that it is on its way and sends nothing, a click that
// still arrives changes nothing of it, and its answer is said on the form shown, or on the
// page's return when another tab was shown.
TEST_F(EntryOrderWindowTest, AnOrdersOutcomeIsShownWhateverKindOrTabIsChosenWhileItIsOnItsWay) {
    auto account = trader("cn", "switching");
    openWindow();
    const std::string sending = Util::wideToAnsi(L"正在下单...");
    type(L"txt_price", L"3999");
    type(L"txt_amount", L"0.1");
    Testing::script("api/trade_v2.do", R"({"hold":"switch","json":{"result":false,"errorCode":10010}})");
    trade();
    auto task = page()->getOrderTask();
    ASSERT_TRUE(task);
    waitForOrdersAtExchange(1);
    // Trail and back to limit: each form says so, with its button off, also after typing.
    struct Form {
        const wchar_t* kind;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> inputs;
    };
    for (const Form& f : {Form{L"trail", {{L"amount_edit", L"500"}, {L"callback_rate_edit", L"1.5"}}},
                          Form{L"limit", {{L"txt_price", L"3998"}, {L"txt_amount", L"0.2"}}}}) {
        SCOPED_TRACE(Util::wideToAnsi(f.kind));
        chooseKind(f.kind);
        EXPECT_EQ(alert(), sending);
        for (const auto& input : f.inputs) type(input.first, input.second);
        EXPECT_EQ(alert(), sending);
        EXPECT_FALSE(tradeEnabled());
    }
    trade();
    window->GetPaintManager()->SendNotify(find(L"btn_trade"), DUI_MSGTYPE_CLICK);
    key(VK_RETURN);
    EXPECT_EQ(page()->getOrderTask(), task) << "a click while the order is on its way replaces nothing of it";
    EXPECT_EQ(alert(), sending);

    EXPECT_EQ(Testing::release("switch"), 1);
    Testing::pumpUntil([&] { return ended(*task); });
    idle();
    EXPECT_EQ(alert(), Util::wideToAnsi(L"余额不足")) << "the refusal is said on the form shown";
    EXPECT_TRUE(tradeEnabled());
    EXPECT_EQ(text(L"txt_price"), L"3998") << "what was typed in the form shown stays";
    EXPECT_EQ(text(L"txt_amount"), L"0.2");
    EXPECT_EQ(received("api/trade_v2.do").size(), 1u);
    settle();
    ASSERT_NO_FATAL_FAILURE(catchUpWithExchange(account));

    // The sell tab while a buy is on its way: the buy page tells its outcome when it is back.
    Testing::script("api/trade_v2.do", R"({"hold":"tab"})");
    trade();
    auto second = page()->getOrderTask();
    ASSERT_TRUE(second) << alert();
    Testing::pumpUntil([&] { return received("api/trade_v2.do").size() == 2; });
    selectTab(false);
    EXPECT_NE(alert(), sending) << "the sell page has no order on its way";
    EXPECT_EQ(Testing::release("tab"), 1);
    Testing::pumpUntil([&] { return ended(*second); });
    idle();
    selectTab(true);
    EXPECT_EQ(alert(), Util::wideToAnsi(L"下单成功"));
    EXPECT_TRUE(tradeEnabled());
    EXPECT_EQ(received("api/trade_v2.do").size(), 2u);
}

// An order's outcome that arrives after another account was made current is said with the name
// of the account it belongs to, on the current account's form: a refusal ("余额不足") is not
// read as the new account's. A placed one stays green.
TEST_F(EntryOrderWindowTest, AnOutcomeArrivingAfterAnotherAccountWasMadeCurrentNamesItsAccount) {
    auto second = trader("cn", "second-account", "100002");
    auto first = trader("cn", "first-account");
    openWindow();
    struct Case {
        const char* what;
        const char* script;
        const wchar_t* said;
        DWORD colour;
    };
    const Case cases[] = {
        {"refused", R"({"hold":"late","json":{"result":false,"errorCode":10010}})", L"余额不足", 0xFFDB5542},
        {"placed", R"({"hold":"late"})", L"下单成功", 0xFF03A103},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NData::AccountManager::getInstance()->setCurrentAccount(first);
        idle();
        ASSERT_NO_FATAL_FAILURE(catchUpWithExchange(first));
        const size_t before = received("api/trade_v2.do").size();
        clear(L"txt_price");
        type(L"txt_price", L"3999");
        clear(L"txt_amount");
        type(L"txt_amount", L"0.1");
        Testing::script("api/trade_v2.do", c.script);
        trade();
        auto task = page()->getOrderTask();
        ASSERT_TRUE(task) << alert();
        Testing::pumpUntil([&] { return received("api/trade_v2.do").size() == before + 1; });
        NData::AccountManager::getInstance()->setCurrentAccount(second);
        idle();
        EXPECT_EQ(Testing::release("late"), 1);
        Testing::pumpUntil([&] { return ended(*task); });
        idle();
        EXPECT_EQ(text(L"lab_alert"), first->displayName + L"：" + c.said);
        EXPECT_EQ(dynamic_cast<CLabelUI*>(find(L"lab_alert"))->GetTextColor(), c.colour);
        EXPECT_TRUE(Platform::Headless::renderToPng(hwnd, Testing::testHome() + "/outcome-of-" + c.what + ".png"));
        settle();
        idle();
    }
}

TEST_F(EntryOrderWindowTest, APageWhoseAccountLogsOutEmptiesItselfAndSendsNothing) {
    auto account = trader("cn", "leaving");
    requirePassword(account);
    openWindow();
    ASSERT_TRUE(shown(L"hl_password"));
    type(L"txt_price", L"3999");
    type(L"txt_amount", L"0.1");
    type(L"txt_password", L"secret");
    NData::AccountManager::getInstance()->logout(account->getName());
    idle();
    EXPECT_EQ(text(L"txt_password"), L"");
    EXPECT_EQ(text(L"txt_price"), L"");
    EXPECT_EQ(text(L"txt_amount"), L"");
    EXPECT_FALSE(tradeEnabled());
    window->GetPaintManager()->SendNotify(find(L"btn_trade"), DUI_MSGTYPE_CLICK);
    idle();
    EXPECT_EQ(page()->getOrderTask(), nullptr);
    EXPECT_TRUE(received("api/trade_v2.do").empty());
}

TEST_F(EntryOrderWindowTest, TheFramesCoinChangeClearsWhatWasTypedForTheOldCoin) {
    trader("cn", "coins");
    openWindow();
    selectTab(false);
    type(L"txt_price", L"4000");
    type(L"txt_amount", L"2");
    EXPECT_EQ(text(L"lab_free_name"), L"BTC余额");
    showCoin("cn.LTC", 30);
    EXPECT_EQ(text(L"txt_price"), L"");
    EXPECT_EQ(text(L"txt_amount"), L"");
    EXPECT_EQ(text(L"lab_free_name"), L"LTC余额");
    EXPECT_EQ(text(L"lab_free"), L"200.0000");
    type(L"txt_price", L"31");
    type(L"txt_amount", L"3");
    tradeAndWait();
    EXPECT_EQ(bodies("api/trade_v2.do").back(), tradeBody("ltc_cny", "sell", "", "&rate=31&amount=3"));
}

TEST_F(EntryOrderWindowTest, AnOrderBookRowFillsThePageOfItsSide) {
    trader("cn", "book");
    openWindow();
    chooseKind(L"trigger");
    auto row = std::make_shared<NData::OrderBookSpotItem>();
    row->setPrice(4001.5);
    row->setCumulativeAmount(1.25);
    NData::OrderBookClickedParams bid{true, row};
    frame->orderBookClicked.notify(bid);
    idle();
    EXPECT_TRUE(dynamic_cast<COptionUI*>(window->GetPaintManager()->FindControl(L"tab_sell"))->IsSelected());
    EXPECT_EQ(getOrderKindSelection()->getKind(), ORDER_KIND_LIMIT);
    EXPECT_EQ(page()->GetName(), L"UISpotOrderSell");
    EXPECT_EQ(text(L"txt_price"), L"4001.5");
    EXPECT_EQ(text(L"txt_amount"), L"1.25");

    // A row clicked over a refused price replaces it, and the refusal's message goes too.
    clear(L"txt_price");
    type(L"txt_price", L"4100,5");
    EXPECT_EQ(text(L"lab_alert"), kNumericCommaRefusedText);
    frame->orderBookClicked.notify(bid);
    idle();
    EXPECT_EQ(text(L"txt_price"), L"4001.5");
    EXPECT_FALSE(isNumericRefusalText(text(L"lab_alert")));

    // Without an account a click changes nothing.
    NData::AccountManager::getInstance()->clearCurrentAccount();
    idle();
    NData::OrderBookClickedParams ask{false, row};
    frame->orderBookClicked.notify(ask);
    idle();
    EXPECT_EQ(page()->GetName(), L"UISpotOrderSell");
}

// A balance that falls a hair short of a round amount at the price, bought whole with the
// slider's 100 % mark: 1999999.99999999 USD at 4000 pay for 499.9999 coins, not the 500 that
// the exchange refuses with "余额不足". The form offers, shows and sends what the balance pays
// for, and the exchange takes it.
TEST_F(EntryOrderWindowTest, TheWholeBalanceOnTheSliderBuysWhatItPaysFor) {
    Testing::SimEnvironment::sim().control(
        "rest/state", R"({"userId":"100002","site":"com","balances":{)"
                      R"("available":{"cny":0,"usd":1999999.99999999,"btc":0,"ltc":0,"eth":0},)"
                      R"("frozen":{"cny":0,"usd":0,"btc":0,"ltc":0,"eth":0},)"
                      R"("borrowed":{"cny":0,"usd":0,"btc":0,"ltc":0,"eth":0}}})");
    showCoin("com.BTC", 4000);
    trader("com", "whole-balance", "100002");
    openWindow();
    selectTab(true);
    ASSERT_EQ(text(L"lab_free"), L"1999999.99");
    EXPECT_EQ(text(L"lab_can_trade"), L"499.9999") << "可买";
    type(L"txt_price", L"4000");
    click(hwnd, find(L"one"));
    EXPECT_EQ(text(L"lab_slider_value"), L"100%");
    EXPECT_EQ(text(L"txt_amount"), L"499.9999");
    tradeAndWait();
    EXPECT_EQ(alert(), Util::wideToAnsi(L"下单成功"));
    ASSERT_EQ(bodies("api/trade_v2.do").size(), 1u);
    EXPECT_EQ(bodies("api/trade_v2.do").back(), tradeBody("btc_usd", "buy", "", "&rate=4000&amount=499%2E9999"));
    EXPECT_NEAR(simBalance("100002", "available", "usd"), 0.39999999, 1e-9);
}

TEST_F(EntryOrderWindowTest, TheOrderKindIsSharedAndSetsTheWindowsHeight) {
    trader("cn", "kinds");
    getOrderKindSelection()->storeKind(ORDER_KIND_FUTURES_NORMAL);
    openWindow();
    EXPECT_EQ(getOrderKindSelection()->getKind(), ORDER_KIND_LIMIT);
    EXPECT_EQ(page()->getCurrentPanel()->GetName(), L"UISpotOrderBuyLimit");
    EXPECT_EQ(windowHeight(), 336);

    int heard = -1;
    auto listening = getOrderKindSelection()->listeners.subscribe([&](int kind) { heard = kind; });
    chooseKind(L"twap");
    EXPECT_EQ(heard, ORDER_KIND_TWAP);
    EXPECT_EQ(page()->getCurrentPanel()->GetName(), L"UISpotOrderBuyTWAP");
    EXPECT_EQ(windowHeight(), 473);

    // A list's tab elsewhere picks OCO: the page follows.
    getOrderKindSelection()->selectKind(ORDER_KIND_OCO);
    idle();
    EXPECT_EQ(dynamic_cast<CComboUI*>(find(L"type"))->GetCurSel(), 2);
    EXPECT_EQ(page()->getCurrentPanel()->GetName(), L"UISpotOrderBuyOco");
    EXPECT_EQ(windowHeight(), 461);
}

TEST_F(EntryOrderWindowTest, TheWindowHidesOnEscAndCloseAndAsksForTheFuturesWindow) {
    trader("cn", "window");
    openWindow();
    selectTab(false);
    // Hiding in the middle of an order: the page's message goes with it, and the order's
    // outcome is said when the page comes back.
    type(L"txt_price", L"4000");
    type(L"txt_amount", L"0.1");
    Testing::script("api/trade_v2.do", R"({"hold":"hidden"})");
    trade();
    auto task = page()->getOrderTask();
    ASSERT_TRUE(task);
    waitForOrdersAtExchange(1);
    key(VK_ESCAPE);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    Testing::release("hidden");
    Testing::pumpUntil([&] { return ended(*task); });
    ShowWindow(hwnd, SW_SHOW);
    idle();
    EXPECT_EQ(page()->GetName(), L"UISpotOrderSell") << "the tab survives hiding";
    EXPECT_EQ(alert(), Util::wideToAnsi(L"下单成功"));
    EXPECT_TRUE(tradeEnabled());

    click(hwnd, window->GetPaintManager()->FindControl(L"closebtn"));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_TRUE(IsWindow(hwnd)) << "closing only hides";
    ShowWindow(hwnd, SW_SHOW);
    idle();

    int asked = 0;
    auto asking = frame->tradeRequested.subscribe([&](NData::Frame&) { ++asked; });
    showCoin("cn.LTC", 30);
    EXPECT_EQ(asked, 0);
    NData::FuturesCoinSymbol contracts;
    NData::FuturesCoinSymbolItem item;
    ASSERT_TRUE(item.assign("2014092603401", "this_week"));
    contracts.add(item);
    NData::CoinList::getInstance()->updateBtcFuturesContracts(contracts);
    ASSERT_FALSE(NData::CoinList::getInstance()->btcContractKeys.isEmpty());
    showCoin(NData::CoinList::getInstance()->btcContractKeys.get(0), 400);
    EXPECT_EQ(asked, 1);
    NData::CoinList::getInstance()->updateBtcFuturesContracts(NData::FuturesCoinSymbol());
}

// The trade panel's place under the chart: a plain window the account bar is a child of.
class BarHost : public OWindowImplBase {
protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorEntryBarHost"; }
    CDuiString GetSkinFile() override { return L"empty.xml"; }
};

// The account bar's balance and borrowing popups open as the pointer crosses their buttons,
// which a trader's pointer does on its way while typing into the order window: every key goes
// on into the edit, Esc closes the popup and nothing else, and with no popup open Esc hides
// the order window as it did.
TEST_F(EntryOrderWindowTest, APopupThePointerOpensTakesNoKeyFromTheOrderWindow) {
    trader("cn", "typist");
    auto* host = new BarHost;
    host->Create(nullptr, L"BarHost", WS_POPUP, 0, 0, 500, 1100, 26);
    ShowWindow(host->GetHWND(), SW_SHOWNOACTIVATE);
    auto* bar = new UIAccountBar("frame0");
    bar->Create(host->GetHWND(), L"UIAccountBar", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0,
                1100, 26);
    idle();
    openWindow();
    type(L"txt_amount", L"0.1");
    ASSERT_EQ(text(L"txt_amount"), L"0.1");
    ASSERT_EQ(GetFocus(), hwnd);

    struct Popup {
        const wchar_t* button;
        const wchar_t* cls;
        const wchar_t* digit;
        const wchar_t* typed;
    };
    for (const Popup& p : {Popup{L"info_btn", L"VelmorSpotBalanceInfoWnd", L"5", L"0.15"},
                           Popup{L"borrow_info_btn", L"VelmorBorrowInfoWnd", L"2", L"0.152"}}) {
        CControlUI* away = bar->GetPaintManager()->FindControl(L"total_assets");
        CControlUI* button = bar->GetPaintManager()->FindControl(p.button);
        ASSERT_TRUE(away && button);
        Input::mouseMove(centerOf(bar->GetHWND(), away));
        Input::mouseMove(centerOf(bar->GetHWND(), button));
        idle();
        const HWND popup = FindWindowW(p.cls, nullptr);
        ASSERT_NE(popup, nullptr) << "no popup as the pointer crossed " << Util::wideToAnsi(p.button);
        EXPECT_EQ(GetFocus(), hwnd) << "the order window keeps the keyboard";
        typeText(p.digit);
        EXPECT_EQ(text(L"txt_amount"), p.typed) << "a key typed while the popup shows";
        key(VK_ESCAPE);
        EXPECT_FALSE(IsWindow(popup)) << "Esc closes the popup";
        EXPECT_TRUE(IsWindowVisible(hwnd)) << "and goes no further";
        EXPECT_EQ(GetFocus(), hwnd);
        EXPECT_EQ(text(L"txt_amount"), p.typed);
    }
    key(VK_ESCAPE);
    EXPECT_FALSE(IsWindowVisible(hwnd)) << "with no popup open, Esc hides the order window";
}

}  // namespace
