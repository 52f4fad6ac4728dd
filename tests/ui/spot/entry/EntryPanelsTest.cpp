// The entry panels of every kind on the headless display: typed and pasted text judged
// before it reaches the editor (a refused text kept through hiding and showing), the
// editor's values coming back without disturbing what the user types, the percent slider
// and its marks, placeholders, the records each panel fills (with exactly the figures shown)
// and the focus after a refusal.

#include <gtest/gtest.h>

#include "chart/ui/NumericInputFilter.h"
#include "core/StringUtil.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/SliderUI.h"
#include "platform/win32/Input.h"
#include "spot/SpotOrderEditorBuy.h"
#include "spot/SpotOrderEditorIceberg.h"
#include "spot/SpotOrderEditorOco.h"
#include "spot/SpotOrderEditorSell.h"
#include "spot/SpotOrderEditorTWAP.h"
#include "spot/SpotOrderEditorTrigger.h"
#include "spot/SpotOrderTrailEditor.h"
#include "tests/ui/spot/entry/EntryTestSupport.h"
#include "ui/spot/UISpotOrderIcebergEdit.h"
#include "ui/spot/UISpotOrderLimitEdit.h"
#include "ui/spot/UISpotOrderMarketEdit.h"
#include "ui/spot/UISpotOrderOcoEdit.h"
#include "ui/spot/UISpotOrderTWAPEdit.h"
#include "ui/spot/UISpotOrderTrailEdit.h"
#include "ui/spot/UISpotOrderTriggerEdit.h"

using namespace Velmor;
using namespace Velmor::NData;
using namespace EntryTest;
namespace Input = Velmor::Platform::Input;

namespace {

// Drives one entry panel at a time in a window of its own. Text goes in through the window as keys
// or a paste, the panel's edits judge it and the editor takes the figures. A test then compares up
// to three views of the same order: what the edit shows, what the editor holds and what the filled
// record would send. open() comes first, since the other helpers reach the panel through the host
// it stores. A test that uses several panels destroys the first window before it opens the next.
class EntryPanelsTest : public WindowFixture {
protected:
    // The panel type picks the window to build, and the editor type names what that panel is
    // expected to hold. The static_cast checks nothing at run time, so the pair must match:
    // UISpotOrderSellLimit with SpotOrderEditorSell, for example. A wrong pair compiles as long as
    // the types are related, and then reads the wrong object. Another call replaces host, and the
    // helpers speak to the new panel from then on.
    template <class Panel, class Editor>
    Editor& open() {
        host = openPanel<Panel>();
        return static_cast<Editor&>(*host->panel()->getEditor());
    }
    // Does not promise that the edit ends up with this text, because the edit may refuse some
    // characters; tests compare text() afterwards. With an empty text it serves to bring the
    // keyboard to the edit before a paste.
    void typeIn(const wchar_t* name, const std::wstring& text) { typeInto(host->GetHWND(), host->edit(name), text); }
    std::wstring text(const wchar_t* name) { return host->edit(name)->GetText(); }
    CControlUI* focused() { return host->GetPaintManager()->GetFocus(); }
    // Returns the end of the selection and drops its start. With nothing selected the two are the
    // same place, counted in characters from the front of the text: 2 in "1.23" is just after the
    // point.
    long caretOf(const wchar_t* name) {
        long start = 0, end = 0;
        host->edit(name)->GetSel(start, end);
        return end;
    }

    // Null until open() runs, and the helpers above use it without a check. DestroyWindow does not
    // reset it, so after one the next step on a panel has to be another open().
    PanelHost* host = nullptr;
};

TEST_F(EntryPanelsTest, LimitPanelTakesWhatIsTypedAndPastedAndLeavesTheEditBeingTyped) {
    auto& editor = open<UISpotOrderSellLimit, SpotOrderEditorSell>();
    editor.setBalance(10, 4000);
    idle();

    // The price takes two places after the point. The 9 would be a third, so that key is refused
    // and 0.12 stays; rounding would have given 0.13.
    typeIn(L"txt_price", L"0.129");
    EXPECT_EQ(text(L"txt_price"), L"0.12");
    EXPECT_DOUBLE_EQ(editor.getPrice(), 0.12);

    // The edit keeps what the user types while the editor took it over unchanged.
    host->edit(L"txt_price")->SetText(L"");
    // The editor holds the number 12.5, which would be written back as "12.5". Writing it back
    // while the user types would take away the closing zero, so the edit must be left alone when
    // its text already means the editor's value.
    typeIn(L"txt_price", L"12.50");
    EXPECT_EQ(text(L"txt_price"), L"12.50");
    EXPECT_DOUBLE_EQ(editor.getPrice(), 12.5);

    // The amount being typed is never rewritten by the changes it causes; the total follows.
    typeIn(L"txt_amount", L"2.0");
    EXPECT_EQ(text(L"txt_amount"), L"2.0");
    // The total is derived from the two typed figures: 12.5 times 2 is 25. The amount keeps its
    // "2.0" although the change of the total runs back through the same panel.
    EXPECT_EQ(text(L"txt_reckon"), L"25");
    EXPECT_FALSE(host->visible(L"lab_amount"));
    // The total was computed and not typed, yet its placeholder has to go as well: what counts is
    // that the edit has text, not who wrote it.
    EXPECT_FALSE(host->visible(L"lab_reckon"));

    // A comma is refused and said so: it stays where it was typed, and the editor sees no
    // number rather than 15.
    host->edit(L"txt_amount")->SetText(L"");
    host->edit(L"txt_amount")->SetSel(0, 0);
    // Types nothing; it gives the amount the keyboard, so that the paste on the next line lands
    // there.
    typeIn(L"txt_amount", L"");
    paste(L"1,5");
    EXPECT_EQ(text(L"txt_amount"), L"1,5");
    // While a refused text stands in the edit the editor holds 0, so neither 1 nor 15 can go out
    // as the amount.
    EXPECT_DOUBLE_EQ(editor.getAmount(), 0);
    EXPECT_EQ(editor.getErrorText(), kNumericCommaRefusedText);
    // Taking the comma out leaves a number again, and the message goes with it.
    key(VK_LEFT);
    // After the paste the caret stood behind the 5. One step left puts it between the comma and
    // the 5, so Backspace removes the comma and "15" is left.
    key(VK_BACK);
    EXPECT_EQ(text(L"txt_amount"), L"15");
    EXPECT_DOUBLE_EQ(editor.getAmount(), 15);
    EXPECT_FALSE(isNumericRefusalText(editor.getErrorText()));

    // Signs, exponents and full-width digits never reach the editor.
    host->edit(L"txt_amount")->SetText(L"");
    // Typed characters are judged one at a time, unlike a paste, which is kept whole with a
    // reason. The minus, the e and the full-width 3 are dropped as they arrive, and the 1 and the
    // 2 get through, which makes 12.
    typeIn(L"txt_amount", L"-1e2３");
    EXPECT_EQ(text(L"txt_amount"), L"12");
    EXPECT_DOUBLE_EQ(editor.getAmount(), 12);
}

// A key typed inside a number never moves its digits: one that would put a place too many
// after the point is refused where the caret stands, and the caret stays there.
TEST_F(EntryPanelsTest, AKeyTypedInsideANumberNeverMovesItsDigits) {
    auto& editor = open<UISpotOrderBuyLimit, SpotOrderEditorBuy>();
    typeIn(L"txt_price", L"1.23");
    // The caret goes from 4, the end of "1.23", to 2, just after the point. A 5 put in there would
    // make "1.523" with three places, so the key is refused. Dropping the last digit to make room
    // would change the price to 1.52 without a word.
    key(VK_LEFT);
    key(VK_LEFT);
    typeText(L"5");
    EXPECT_EQ(text(L"txt_price"), L"1.23") << "never 1.52";
    EXPECT_EQ(caretOf(L"txt_price"), 2);
    EXPECT_DOUBLE_EQ(editor.getPrice(), 1.23);
    // Before the point the digit has its place.
    key(VK_LEFT);
    // The caret now stands at 1, between the 1 and the point. The 5 adds no place after the point,
    // so it goes in, and the caret moves on behind it to 2.
    typeText(L"5");
    EXPECT_EQ(text(L"txt_price"), L"15.23");
    EXPECT_EQ(caretOf(L"txt_price"), 2);
    EXPECT_DOUBLE_EQ(editor.getPrice(), 15.23);
    // Over a selection the digit replaces what is selected.
    key(VK_END);
    // Shift stays down over both Left keys, so they select the "23" at the end of "15.23". The
    // check on places has to count the text as it will be after the replacement, "15.7"; counted
    // with the selected digits still in it, "15.237" would be refused.
    Input::key(VK_SHIFT, true);
    key(VK_LEFT);
    key(VK_LEFT);
    // Shift has to come up before the digit is typed, or it would still be held for that key and
    // the ones after it.
    Input::key(VK_SHIFT, false);
    typeText(L"7");
    EXPECT_EQ(text(L"txt_price"), L"15.7");
    EXPECT_DOUBLE_EQ(editor.getPrice(), 15.7);
}

// A refused text stays through the panel being hidden and shown again, and the page still
// hears its own reason, not the editor's "no number"; when the editor starts over it goes
// with every value.
TEST_F(EntryPanelsTest, ARefusedTextSurvivesHidingAndShowingThePanel) {
    auto& editor = open<UISpotOrderBuyLimit, SpotOrderEditorBuy>();
    editor.setBalance(100000, 4000);
    typeIn(L"txt_price", L"4000");
    typeIn(L"txt_amount", L"");
    paste(L"1e-1");
    ASSERT_EQ(text(L"txt_amount"), L"1e-1");
    // The refused text exists in the edit alone; to the editor the amount is 0. Showing the panel
    // again from the editor's values would therefore wipe it, which is what the hiding and showing
    // below tests.
    EXPECT_DOUBLE_EQ(editor.getAmount(), 0);

    host->panel()->SetVisible(false);
    idle();
    host->panel()->SetVisible(true);
    idle();
    EXPECT_EQ(text(L"txt_amount"), L"1e-1");
    EXPECT_EQ(text(L"txt_price"), L"4000");
    // Returns the reason for the refused text, or null when no edit holds one, and moves the focus
    // to the edit in question, as the two checks after it show. A page can ask this before it
    // looks at the editor's own verdict.
    const wchar_t* reason = host->panel()->refuseTypedInput();
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(std::wstring(reason), kNumericNotANumberText);
    EXPECT_EQ(focused(), host->edit(L"txt_amount"));

    // The editor's amount was 0 already, so the refused text cannot wait for that value to change:
    // the reset itself has to clear it, together with the reason.
    editor.reset();
    idle();
    EXPECT_EQ(text(L"txt_amount"), L"");
    EXPECT_EQ(text(L"txt_price"), L"");
    EXPECT_EQ(host->panel()->refuseTypedInput(), nullptr);
    DestroyWindow(host->GetHWND());

    // The same for an edit the panel writes without comparing (a TWAP's whole seconds).
    auto& twap = open<UISpotOrderSellTWAP, SpotOrderEditorSellTWAP>();
    typeIn(L"edit_interval", L"");
    paste(L"30s");
    // The seconds are 0 in the editor while "30s" stands here. A plain write of the editor's
    // interval on showing would replace the text, so this edit needs the same protection as those
    // that compare first.
    ASSERT_EQ(text(L"edit_interval"), L"30s");
    host->panel()->SetVisible(false);
    idle();
    host->panel()->SetVisible(true);
    idle();
    EXPECT_EQ(text(L"edit_interval"), L"30s");
    reason = host->panel()->refuseTypedInput();
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(std::wstring(reason), kNumericNotANumberText);
    twap.reset();
    idle();
    EXPECT_EQ(text(L"edit_interval"), L"");
}

TEST_F(EntryPanelsTest, EditorValuesAreShownCutToTheEditsDecimals) {
    auto& editor = open<UISpotOrderBuyLimit, SpotOrderEditorBuy>();
    editor.setBalance(100000, 4000);
    editor.setPrice(1234.5678);
    idle();
    EXPECT_EQ(text(L"txt_price"), L"1234.56") << "cut, not rounded";
    // No idle() follows: the edit is expected to change within the call. The value is shown
    // without padding, as "0.1" and not "0.10".
    editor.setPrice(0.1);
    EXPECT_EQ(text(L"txt_price"), L"0.1");

    // An edit showing 0 empties when the editor reports its value went to 0; typing 0 into
    // an empty edit leaves it (the editor's value does not change, nothing is reported).
    host->edit(L"txt_price")->SetText(L"0");
    editor.reset();
    EXPECT_EQ(text(L"txt_price"), L"");
    EXPECT_TRUE(host->visible(L"lab_price"));
    typeIn(L"txt_price", L"0");
    EXPECT_EQ(text(L"txt_price"), L"0");
    EXPECT_FALSE(host->visible(L"lab_price"));
}

TEST_F(EntryPanelsTest, SliderMarksFollowThePercent) {
    auto& editor = open<UISpotOrderSellMarket, SpotOrderEditorSell>();
    editor.setBalance(2, 4000);
    idle();

    // The balance is 2 coins, so three quarters is 1.5. In a market sell txt_reckon holds the
    // coins to sell, while in the limit panels the same name is the total in money.
    click(host->GetHWND(), host->get<CControlUI>(L"three_quarter"));
    EXPECT_EQ(host->get<CSliderUI>(L"slider")->GetValue(), 75);
    EXPECT_EQ(host->get<CControlUI>(L"lab_slider_value")->GetText(), L"75%");
    EXPECT_DOUBLE_EQ(editor.getAmount(), 1.5);
    EXPECT_EQ(text(L"txt_reckon"), L"1.5");

    click(host->GetHWND(), host->get<CControlUI>(L"half"));
    EXPECT_EQ(host->get<CControlUI>(L"lab_slider_value")->GetText(), L"50%");
    struct Mark {
        const wchar_t* name;
        bool visible;
    };
    // At 50 percent the mark under the thumb is hidden in both colours. Green marks show for the
    // steps already passed, 0 and 25. The plain marks of those steps stay visible too, so a plain
    // mark depends on whether it is the current one, not on whether it was passed.
    for (const Mark& m : {Mark{L"zero", true}, Mark{L"quarter", true}, Mark{L"half", false},
                          Mark{L"three_quarter", true}, Mark{L"one", true}, Mark{L"zero_green", true},
                          Mark{L"quarter_green", true}, Mark{L"half_green", false},
                          Mark{L"three_quarter_green", false}, Mark{L"one_green", false}}) {
        // Narrows the name character by character for the trace text, which works because the
        // control names are plain ASCII.
        SCOPED_TRACE(std::string(m.name, m.name + wcslen(m.name)));
        EXPECT_EQ(host->visible(m.name), m.visible);
    }

    // The full slider is the exception among the green marks: one_green shows at 100 although
    // half_green was hidden at 50. The plain mark under the thumb is hidden as before.
    click(host->GetHWND(), host->get<CControlUI>(L"one"));
    EXPECT_FALSE(host->visible(L"one"));
    for (const wchar_t* green : {L"zero_green", L"quarter_green", L"half_green", L"three_quarter_green", L"one_green"})
        EXPECT_TRUE(host->visible(green));
    EXPECT_EQ(text(L"txt_reckon"), L"2");

    // Typing the amount moves the slider to the share it is of the balance.
    host->edit(L"txt_reckon")->SetText(L"");
    typeIn(L"txt_reckon", L"0.5");
    // 0.5 of the 2 coins is 25 percent. The slider moving must not write its own amount back over
    // the text being typed.
    EXPECT_EQ(host->get<CSliderUI>(L"slider")->GetValue(), 25);
    EXPECT_EQ(text(L"txt_reckon"), L"0.5");
}

TEST_F(EntryPanelsTest, BuySliderSpendsTheMoneyAndDerivesTheAmount) {
    auto& editor = open<UISpotOrderBuyLimit, SpotOrderEditorBuy>();
    editor.setBalance(1000, 4000);
    typeIn(L"txt_price", L"3000");
    // For a buy the balance is money. The whole 1000 becomes the total, and the amount comes from
    // the typed price, 1000 / 3000 = 0.3333 cut at four places. The 4000 given with the balance
    // would have made it 0.25.
    click(host->GetHWND(), host->get<CControlUI>(L"one"));
    EXPECT_EQ(editor.getPercent(), 100);
    EXPECT_EQ(text(L"txt_reckon"), L"1000");
    EXPECT_EQ(text(L"txt_amount"), L"0.3333");
}

TEST_F(EntryPanelsTest, HiddenPanelsIgnoreNotifications) {
    auto& editor = open<UISpotOrderBuyLimit, SpotOrderEditorBuy>();
    host->panel()->SetVisible(false);
    CEditUI* price = host->edit(L"txt_price");
    price->SetText(L"42");
    // The notification is sent by hand, so the panel surely gets one while hidden; the price
    // staying 0 then shows that it was ignored.
    host->GetPaintManager()->SendNotify(price, DUI_MSGTYPE_TEXTCHANGED);
    EXPECT_DOUBLE_EQ(editor.getPrice(), 0);
    // Hidden, the panel no longer follows its editor either.
    editor.setPrice(7);
    EXPECT_EQ(text(L"txt_price"), L"42");
    // Shown again, the edits show the editor.
    host->panel()->SetVisible(true);
    // "42" is a proper number and not a refused text, so nothing keeps it: showing the panel reads
    // the editor afresh, and the 7 it missed while hidden appears.
    EXPECT_EQ(text(L"txt_price"), L"7");
}

// What each plain panel writes, with the figures its edits show.
TEST_F(EntryPanelsTest, PlainPanelsSendExactlyWhatTheyShow) {
    {
        auto& editor = open<UISpotOrderSellLimit, SpotOrderEditorSell>();
        editor.setBalance(10, 4000);
        typeIn(L"txt_price", L"4000.5");
        typeIn(L"txt_amount", L"0.25");
        API::SpotTradeRequestParam p;
        ASSERT_TRUE(host->panel()->fillTradeParams(p));
        EXPECT_EQ(p.type, "sell");
        EXPECT_EQ(p.rate, "4000.5");
        EXPECT_EQ(p.amount, "0.25");
        // A limit order carries its figures in rate and amount, and marketValue stays empty. The
        // market kinds further down put their one figure in marketValue.
        EXPECT_TRUE(p.marketValue.empty());
        // Only its own kind is filled.
        API::SpotTrailTradeParam trail;
        EXPECT_FALSE(host->panel()->fillTrailParams(trail));
        DestroyWindow(host->GetHWND());
    }
    {
        // A derived amount goes out as the edit shows it: cut, never rounded up past what
        // the user saw (0.99999 would round to 1).
        auto& editor = open<UISpotOrderBuyLimit, SpotOrderEditorBuy>();
        editor.setBalance(100000, 4000);
        typeIn(L"txt_price", L"3");
        typeIn(L"txt_reckon", L"100");
        EXPECT_EQ(text(L"txt_amount"), L"33.3333");
        // Both figures have more places than their edits. Rounded up, 1 coin at 100000.009 would
        // cost more than the balance of 100000; cut, the amount is 0.9999 and the order fits. The
        // record is then compared with the edits' own text, so what is shown and what is sent
        // cannot drift apart.
        editor.setPriceAndAmount(100000.009, 0.99999);
        API::SpotTradeRequestParam p;
        ASSERT_TRUE(host->panel()->fillTradeParams(p)) << Util::wideToAnsi(editor.validate());
        EXPECT_EQ(p.type, "buy");
        EXPECT_EQ(std::wstring(p.rate.begin(), p.rate.end()), text(L"txt_price"));
        EXPECT_EQ(std::wstring(p.amount.begin(), p.amount.end()), text(L"txt_amount"));
        DestroyWindow(host->GetHWND());
    }
    {
        auto& editor = open<UISpotOrderBuyMarket, SpotOrderEditorBuy>();
        editor.setBalance(1000, 4000);
        // A market buy is given in money, with two places, so the last 5 is refused. The market
        // sell below is given in coins and takes four.
        typeIn(L"txt_reckon", L"100.555");
        EXPECT_EQ(text(L"txt_reckon"), L"100.55");
        API::SpotTradeRequestParam p;
        ASSERT_TRUE(host->panel()->fillTradeParams(p));
        EXPECT_EQ(p.type, "buy_market");
        EXPECT_EQ(p.marketValue, "100.55");
        DestroyWindow(host->GetHWND());
    }
    {
        auto& editor = open<UISpotOrderSellMarket, SpotOrderEditorSell>();
        editor.setBalance(10, 4000);
        typeIn(L"txt_reckon", L"0.123456");
        EXPECT_EQ(text(L"txt_reckon"), L"0.1234");
        API::SpotTradeRequestParam p;
        ASSERT_TRUE(host->panel()->fillTradeParams(p));
        EXPECT_EQ(p.type, "sell_market");
        EXPECT_EQ(p.marketValue, "0.1234");
    }
}

// A sell filled in from the free balance (a book row larger than it, the slider at 100) is
// shown and sent floored at the amount's places: never above the balance, which the exchange
// would refuse, however near the balance lies to the next place.
TEST_F(EntryPanelsTest, AnAmountFilledInFromTheBalanceNeverExceedsIt) {
    // The first balance rounds to 2000 at four places, more than there is. The next three would
    // round up in the last place, 6000.12349999 to 6000.1235. The last one tests the other side:
    // the double nearest to 0.29 lies just below it, so cutting its exact value would show 0.2899.
    const struct {
        double balance;
        const wchar_t* shown;
    } cases[] = {{1999.99999999, L"1999.9999"}, {6000.12349999, L"6000.1234"}, {60000.12349999, L"60000.1234"},
                 {0.12349999, L"0.1234"}, {0.29, L"0.29"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Util::wideToAnsi(c.shown));
        auto& editor = open<UISpotOrderSellLimit, SpotOrderEditorSell>();
        editor.setBalance(c.balance, 4000);
        // A click on a book row offering more than the balance.
        editor.setPriceAndAmount(4000, c.balance + 100);
        // The row offered 100 more than the balance, so the amount seen below has been brought
        // down to the balance and then cut.
        idle();
        EXPECT_EQ(text(L"txt_amount"), c.shown);
        API::SpotTradeRequestParam p;
        ASSERT_TRUE(host->panel()->fillTradeParams(p)) << Util::wideToAnsi(editor.validate());
        EXPECT_EQ(std::wstring(p.amount.begin(), p.amount.end()), c.shown);
        // The whole balance by the slider.
        editor.setPercent(0);
        // Coming from 0 makes this a real change, even if the row click had already left the
        // percent at 100.
        editor.setPercent(100);
        idle();
        EXPECT_EQ(text(L"txt_amount"), c.shown);
        API::SpotTradeRequestParam q;
        ASSERT_TRUE(host->panel()->fillTradeParams(q)) << Util::wideToAnsi(editor.validate());
        EXPECT_EQ(std::wstring(q.amount.begin(), q.amount.end()), c.shown);
        DestroyWindow(host->GetHWND());
    }
}

TEST_F(EntryPanelsTest, RefusedPlainOrdersPutTheFocusWhereTheEditorSays) {
    {
        // Buy: by the error field, unless one of its edits has the focus already.
        auto& editor = open<UISpotOrderBuyLimit, SpotOrderEditorBuy>();
        editor.setBalance(100, 4000);
        typeIn(L"txt_price", L"4000");
        typeIn(L"txt_amount", L"1");
        API::SpotTradeRequestParam p;
        EXPECT_FALSE(host->panel()->fillTradeParams(p));
        // The order costs 4000 against a balance of 100. Field 3 is the total, and
        // focusInvalidField() turns it into txt_reckon below.
        EXPECT_EQ(editor.getErrorField(), 3);
        EXPECT_TRUE(p.type.empty()) << "a refusal writes nothing";
        host->panel()->focusInvalidField();
        EXPECT_EQ(focused(), host->edit(L"txt_amount")) << "the focus stays in the panel's edit";
        // Clears the focus so that the next call has to choose an edit. With the focus left in the
        // amount it would stay there, as just checked.
        host->GetPaintManager()->SetFocus(nullptr);
        host->panel()->focusInvalidField();
        EXPECT_EQ(focused(), host->edit(L"txt_reckon"));
        DestroyWindow(host->GetHWND());
    }
    {
        // Sell: what is missing; a balance refusal moves nothing.
        auto& editor = open<UISpotOrderSellLimit, SpotOrderEditorSell>();
        editor.setBalance(1, 4000);
        host->panel()->focusInvalidField();
        EXPECT_EQ(focused(), host->edit(L"txt_price"));
        typeIn(L"txt_price", L"4000");
        host->GetPaintManager()->SetFocus(nullptr);
        host->panel()->focusInvalidField();
        EXPECT_EQ(focused(), host->edit(L"txt_amount"));
        typeIn(L"txt_amount", L"5");
        host->GetPaintManager()->SetFocus(nullptr);
        // Price and amount are both present and only the balance of 1 is too small for 5. There is
        // no empty edit to send the user to, so the focus stays nowhere.
        host->panel()->focusInvalidField();
        EXPECT_EQ(focused(), nullptr);
        DestroyWindow(host->GetHWND());
    }
    {
        auto& editor = open<UISpotOrderBuyMarket, SpotOrderEditorBuy>();
        editor.setBalance(100, 4000);
        API::SpotTradeRequestParam p;
        EXPECT_FALSE(host->panel()->fillTradeParams(p));
        host->panel()->focusInvalidField();
        EXPECT_EQ(focused(), host->edit(L"txt_reckon"));
    }
}

TEST_F(EntryPanelsTest, TriggerPanelsSwitchModesAndFillTheirRecords) {
    {
        auto& editor = open<UISpotOrderBuyTrigger, SpotOrderEditorBuyTrigger>();
        editor.setBalance(10000, 4000);
        EXPECT_TRUE(host->visible(L"horiz_market"));
        EXPECT_FALSE(host->visible(L"horiz_limit"));
        // A trigger price takes four places after the point, where the limit panel's price takes
        // two.
        typeIn(L"edit_trig_price", L"4000.12345");
        EXPECT_EQ(text(L"edit_trig_price"), L"4000.1234");
        host->edit(L"edit_trig_price")->SetText(L"");
        typeIn(L"edit_trig_price", L"4000");
        typeIn(L"edit_buy_price", L"500");
        API::SpotTriggerTradeParam p;
        ASSERT_TRUE(host->panel()->fillTriggerParams(p)) << Util::wideToAnsi(editor.validate());
        EXPECT_EQ(p.type, "1");
        EXPECT_EQ(p.marketed, "1");
        EXPECT_EQ(p.amount, "500");
        // A market buy has no price of its own, so the money to spend goes out in both amount and
        // price. The market sell below fills price with the trigger price instead.
        EXPECT_EQ(p.price, "500");
        EXPECT_EQ(p.triggerPrice, "4000");

        // The limit rows replace the market row; what was typed stays in the editor.
        pick(host->get<CControlUI>(L"combo_type"), L"limit");
        EXPECT_FALSE(host->visible(L"horiz_market"));
        EXPECT_TRUE(host->visible(L"horiz_limit"));
        pick(host->get<CControlUI>(L"combo_type"), L"market");
        EXPECT_EQ(text(L"edit_buy_price"), L"500");
        EXPECT_DOUBLE_EQ(editor.getMarketValue(), 500);
        DestroyWindow(host->GetHWND());
    }
    {
        auto& editor = open<UISpotOrderSellTrigger, SpotOrderEditorSellTrigger>();
        editor.setBalance(10, 4000);
        typeIn(L"edit_trig_price", L"4000.5");
        typeIn(L"edit_sell_amount", L"0.5");
        API::SpotTriggerTradeParam market;
        ASSERT_TRUE(host->panel()->fillTriggerParams(market)) << Util::wideToAnsi(editor.validate());
        EXPECT_EQ(market.type, "2");
        EXPECT_EQ(market.marketed, "1");
        EXPECT_EQ(market.amount, "0.5");
        EXPECT_EQ(market.price, "4000.5") << "a market sell carries the trigger price";
        EXPECT_EQ(market.triggerPrice, "4000.5");

        pick(host->get<CControlUI>(L"combo_type"), L"limit");
        host->edit(L"edit_trig_price")->SetText(L"");
        typeIn(L"edit_trig_price", L"4000");
        typeIn(L"edit_price", L"4100");
        typeIn(L"edit_amount", L"0.5");
        // Derived as in the limit panel: 4100 times 0.5. The trigger price of 4000 has no part in
        // it.
        EXPECT_EQ(text(L"edit_reckon"), L"2050");
        API::SpotTriggerTradeParam limit;
        ASSERT_TRUE(host->panel()->fillTriggerParams(limit)) << Util::wideToAnsi(editor.validate());
        EXPECT_EQ(limit.marketed, "0");
        EXPECT_EQ(limit.amount, "0.5");
        EXPECT_EQ(limit.price, "4100");
        EXPECT_EQ(limit.triggerPrice, "4000");

        // A refusal of the market value puts the caret after its last character.
        pick(host->get<CControlUI>(L"combo_type"), L"market");
        host->edit(L"edit_sell_amount")->SetText(L"");
        // Sent by hand so that the editor takes in the emptied edit, whatever SetText itself
        // reports, and does not keep the 0.5 from before.
        host->GetPaintManager()->SendNotify(host->edit(L"edit_sell_amount"), DUI_MSGTYPE_TEXTCHANGED);
        host->edit(L"edit_sell_amount")->SetText(L"12");
        EXPECT_FALSE(host->panel()->fillTriggerParams(limit));
        EXPECT_EQ(editor.getErrorField(), 5);
        host->GetPaintManager()->SetFocus(nullptr);
        host->panel()->focusInvalidField();
        EXPECT_EQ(focused(), host->edit(L"edit_sell_amount"));
        // The caret stands behind both characters of "12", so the user can go on typing or delete
        // at once.
        EXPECT_EQ(caretOf(L"edit_sell_amount"), 2);
    }
}

TEST_F(EntryPanelsTest, TrailPanelsFillTheirRecordAndEmptyAfterAReset) {
    {
        auto& editor = open<UISpotOrderBuyTrail, SpotOrderTrailEditorBuy>();
        editor.setBalance(10000, 3000);
        editor.coin = "BTC";
        typeIn(L"callback_rate_edit", L"2.345");
        EXPECT_EQ(text(L"callback_rate_edit"), L"2.34");
        EXPECT_DOUBLE_EQ(editor.getCallbackRatio(), 2.34);
        EXPECT_FALSE(host->visible(L"lab_reference_value"));
        typeIn(L"amount_edit", L"100.123456");
        EXPECT_EQ(text(L"amount_edit"), L"100.1234");

        host->edit(L"amount_edit")->SetText(L"");
        host->edit(L"callback_rate_edit")->SetText(L"");
        typeIn(L"amount_edit", L"500");
        typeIn(L"callback_rate_edit", L"1.5");
        typeIn(L"Trigger_price_edit", L"3000.25");
        API::SpotTrailTradeParam p;
        ASSERT_TRUE(host->panel()->fillTrailParams(p)) << Util::wideToAnsi(editor.validate());
        EXPECT_EQ(p.type, "1");
        EXPECT_EQ(p.tradeValue, "500");
        // The callback goes out as the figure typed, 1.5, and is not turned into a fraction.
        EXPECT_EQ(p.range, "1.5");
        EXPECT_EQ(p.protePrice, "3000.25");

        // After a placed order the figures that went out do not stay on screen.
        editor.reset();
        for (const wchar_t* e : {L"amount_edit", L"callback_rate_edit", L"Trigger_price_edit"}) EXPECT_EQ(text(e), L"");
        EXPECT_TRUE(host->visible(L"lab_reference_value"));
        DestroyWindow(host->GetHWND());
    }
    {
        auto& editor = open<UISpotOrderSellTrail, SpotOrderTrailEditorSell>();
        editor.setBalance(10, 3000);
        editor.coin = "LTC";
        // The coin is set before the unit, and the hint read right afterwards has to show the
        // minimum for LTC.
        host->panel()->setCoinUnit(L"\u0141");
        EXPECT_EQ(host->get<CControlUI>(L"total_ref")->GetText(), L"最小数量: 0.1");
        EXPECT_TRUE(host->visible(L"total_ref"));
        typeIn(L"amount_edit", L"3");
        EXPECT_FALSE(host->visible(L"total_ref"));
        API::SpotTrailTradeParam p;
        EXPECT_FALSE(host->panel()->fillTrailParams(p));
        // The amount is above the minimum of 0.1, so what is refused is the missing callback rate:
        // field 2, which is callback_rate_edit.
        EXPECT_EQ(editor.getErrorField(), 2);
        host->GetPaintManager()->SetFocus(nullptr);
        host->panel()->focusInvalidField();
        EXPECT_EQ(focused(), host->edit(L"callback_rate_edit"));
    }
}

TEST_F(EntryPanelsTest, IcebergPanelsTakeTheDepthRangeAndFillTheirRecord) {
    {
        auto& editor = open<UISpotOrderBuyIceberg, SpotOrderEditorBuyIceberg>();
        host->panel()->setCurrencyUnit(L"\u00A5");
        EXPECT_EQ(host->get<CControlUI>(L"total_ref")->GetText(), L"最小金额: 100");
        EXPECT_EQ(host->get<CControlUI>(L"highest_unit")->GetText(), L"\u00A5");
        typeIn(L"price_ariance", L"0.123");
        EXPECT_EQ(text(L"price_ariance"), L"0.12");
        EXPECT_DOUBLE_EQ(editor.getDepthRange(), 0.12);
        // Emptying the depth range means "not entered".
        key(VK_BACK);
        // "0.12" has four characters, so it takes four Backspaces. Real keys make the panel follow
        // each shorter text down to the empty one.
        key(VK_BACK);
        key(VK_BACK);
        key(VK_BACK);
        EXPECT_EQ(text(L"price_ariance"), L"");
        // Empty needs a value of its own, because 0 is a valid depth range and is sent as "0", as
        // the sell panel below shows.
        EXPECT_DOUBLE_EQ(editor.getDepthRange(), SpotOrderEditorIceberg::DEPTH_NOT_ENTERED);
        EXPECT_TRUE(host->visible(L"ariance_ref"));
        DestroyWindow(host->GetHWND());
    }
    {
        auto& editor = open<UISpotOrderSellIceberg, SpotOrderEditorSellIceberg>();
        editor.setBalance(10, 3000);
        editor.coin = "BTC";
        host->panel()->setCoinUnit(L"\u0E3F");
        EXPECT_EQ(host->get<CControlUI>(L"total_ref")->GetText(), L"最小数量: 0.01");
        typeIn(L"total_amount", L"1.5");
        typeIn(L"avg_amount", L"0.1");
        typeIn(L"price_ariance", L"0.3");
        typeIn(L"lowest_price", L"2800");
        API::SpotIcebergTradeParam p;
        ASSERT_TRUE(host->panel()->fillIcebergParams(p)) << Util::wideToAnsi(editor.validate());
        EXPECT_EQ(p.depthRange, "0.3");
        EXPECT_EQ(p.tradeValue, "1.5");
        EXPECT_EQ(p.singleAvg, "0.1");
        EXPECT_EQ(p.protePrice, "2800");
        EXPECT_EQ(p.type, "1") << "the page writes the side";

        // A depth range of 0 is an entry, and goes out as 0.
        host->edit(L"price_ariance")->SetText(L"");
        typeIn(L"price_ariance", L"0");
        ASSERT_TRUE(host->panel()->fillIcebergParams(p));
        EXPECT_EQ(p.depthRange, "0");

        editor.reset();
        for (const wchar_t* e : {L"total_amount", L"avg_amount", L"price_ariance", L"lowest_price"})
            EXPECT_EQ(text(e), L"");
        EXPECT_TRUE(host->visible(L"total_ref"));
        EXPECT_TRUE(host->visible(L"ariance_ref"));
    }
}

TEST_F(EntryPanelsTest, TWAPPanelsTakeWholeSecondsAndFillTheirRecord) {
    {
        auto& editor = open<UISpotOrderBuyTWAP, SpotOrderEditorBuyTWAP>();
        editor.setBalance(100000, 3000);
        typeIn(L"edit_price", L"5000");
        typeIn(L"edit_sweep_range", L"1");
        typeIn(L"edit_sweep_ratio", L"0.055");
        EXPECT_EQ(text(L"edit_sweep_ratio"), L"0.05");
        host->edit(L"edit_sweep_ratio")->SetText(L"");
        typeIn(L"edit_sweep_ratio", L"10");
        typeIn(L"edit_order_limit", L"2000");
        typeIn(L"edit_highest_price", L"3100.5");
        // The exchange takes whole seconds: a point has no place in the interval. Pasted, it
        // stays where it stands and is refused, never cut to 2 or dropped to make 25.
        paste(L"");
        // The click puts the keyboard in the interval, so that the paste lands there.
        click(host->GetHWND(), host->edit(L"edit_interval"));
        paste(L"2.5");
        EXPECT_EQ(text(L"edit_interval"), L"2.5");
        EXPECT_DOUBLE_EQ(editor.getOrderInterval(), 0);
        // The reason differs from that for "30s": 2.5 is a number, only not a whole one, and the
        // user is told so.
        EXPECT_EQ(editor.getErrorText(), kNumericWholeNumberText);
        host->edit(L"edit_interval")->SetText(L"");
        typeIn(L"edit_interval", L"30");
        API::SpotTWAPTradeParam p;
        ASSERT_TRUE(host->panel()->fillTWAPParams(p)) << Util::wideToAnsi(editor.validate());
        EXPECT_EQ(p.type, "1");
        EXPECT_EQ(p.priceRange, "1");
        EXPECT_EQ(p.orderRatio, "10");
        // The edits' names and the record's fields do not match one to one: edit_price holds the
        // total and goes out as tradeValue, while the price limit in edit_highest_price goes out
        // as protePrice.
        EXPECT_EQ(p.tradeValue, "5000");
        EXPECT_EQ(p.singleMax, "2000");
        EXPECT_EQ(p.protePrice, "3100.5");
        EXPECT_EQ(p.orderInterval, "30");
        DestroyWindow(host->GetHWND());
    }
    {
        auto& editor = open<UISpotOrderSellTWAP, SpotOrderEditorSellTWAP>();
        editor.coin = "LTC";
        host->panel()->setCoinUnit(L"\u0141");
        EXPECT_EQ(host->get<CControlUI>(L"label_limit_ref")->GetText(), L"范围: 10-1000");
        EXPECT_TRUE(host->visible(L"label_limit_ref"));
        typeIn(L"edit_interval", L"45");
        host->panel()->SetVisible(false);
        host->panel()->SetVisible(true);
        EXPECT_EQ(text(L"edit_interval"), L"45") << "shown again from the editor";
        API::SpotTWAPTradeParam p;
        EXPECT_FALSE(host->panel()->fillTWAPParams(p));
        host->panel()->focusInvalidField();
        // The interval is filled in, so the focus goes to the total, the first thing still
        // missing.
        EXPECT_EQ(focused(), host->edit(L"edit_price"));
        editor.reset();
        EXPECT_EQ(text(L"edit_interval"), L"");
        EXPECT_TRUE(host->visible(L"label_interval_ref"));
    }
}

TEST_F(EntryPanelsTest, OcoPanelsFillTheirRecordAndFocusTheRefusedPrice) {
    {
        auto& editor = open<UISpotOrderBuyOco, SpotOrderEditorBuyOco>();
        editor.setBalance(100000, 3000);
        host->panel()->setCurrencyUnit(L"\u00A5");
        EXPECT_EQ(host->get<CControlUI>(L"total_ref")->GetText(), L"最小金额: 100");
        typeIn(L"total_amount", L"100.555");
        EXPECT_EQ(text(L"total_amount"), L"100.55");
        EXPECT_FALSE(host->visible(L"total_ref"));
        host->edit(L"total_amount")->SetText(L"");
        typeIn(L"total_amount", L"1000");
        // The market stands at 3000. A buy takes its profit trigger below that, 2900, and its stop
        // trigger above it, 3200; for a sell the sides are the other way round.
        typeIn(L"profit_trigger", L"2900");
        typeIn(L"profit_order", L"2899.5");
        typeIn(L"stop_trigger", L"3200");
        typeIn(L"stop_order", L"3200.05");
        API::SpotOcoTradeParam p;
        ASSERT_TRUE(host->panel()->fillOcoParams(p)) << Util::wideToAnsi(editor.validate());
        EXPECT_EQ(p.openAmount, "1000");
        // The two profit edits fill the sp fields and the two stop edits the sl fields, trigger
        // and order price apart. Four different figures are typed, so a swapped pair would show.
        EXPECT_EQ(p.spTriggerPrice, "2900");
        EXPECT_EQ(p.spPrice, "2899.5");
        EXPECT_EQ(p.slTriggerPrice, "3200");
        EXPECT_EQ(p.slPrice, "3200.05");
        editor.reset();
        for (const wchar_t* e : {L"total_amount", L"profit_trigger", L"profit_order", L"stop_trigger", L"stop_order"})
            EXPECT_EQ(text(e), L"");
        for (const wchar_t* ref : {L"total_ref", L"profit_trigger_ref", L"stop_trigger_ref"}) EXPECT_TRUE(host->visible(ref));
        DestroyWindow(host->GetHWND());
    }
    {
        auto& editor = open<UISpotOrderSellOco, SpotOrderEditorSellOco>();
        editor.setBalance(10, 3000);
        editor.coin = "BTC";
        typeIn(L"total_amount", L"0.1234");
        // The amount of this sell takes three places, one fewer than the limit and market sells.
        EXPECT_EQ(text(L"total_amount"), L"0.123");
        typeIn(L"profit_trigger", L"3500");
        typeIn(L"profit_order", L"3499");
        typeIn(L"stop_trigger", L"3600");
        typeIn(L"stop_order", L"2500");
        API::SpotOcoTradeParam p;
        EXPECT_FALSE(host->panel()->fillOcoParams(p)) << "a stop above the market cannot stop a sell's loss";
        // The record starts with "0" here and not with an empty text, so "0" is what an untouched
        // record looks like.
        EXPECT_EQ(p.openAmount, "0") << "nothing written";
        // The profit trigger of 3500 is on the right side of the market at 3000, but the stop
        // trigger of 3600 is not, and field 4 leads the focus to stop_trigger.
        EXPECT_EQ(editor.getErrorField(), 4);
        host->GetPaintManager()->SetFocus(nullptr);
        host->panel()->focusInvalidField();
        EXPECT_EQ(focused(), host->edit(L"stop_trigger"));
        EXPECT_EQ(caretOf(L"stop_trigger"), 4);
    }
}

}  // namespace
