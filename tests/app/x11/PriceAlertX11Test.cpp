// The price-alert form on a real X display, its price typed through XTEST as the keyboard sends
// it, on the layouts a trader may have. The price edit judges a key by what it types there: a
// French or Belgian keyboard types its digits with Shift and its point with Shift and the key
// a US keyboard has ';' on; the keypad's decimal key types a point (US, French) or a comma
// (German, Russian). A point is taken; a comma reaches the price, stays there and the form says
// why and saves nothing; a key that types anything else stays out. A filter that judged keys
// by their US names refused every digit of a French main row and swallowed its point, and
// saved the keypad's 580,5 as an alert at 5805.

#include <string>
#include <vector>

#include "app/PriceAlertEditWnd.h"
#include "app/PriceAlertWnd.h"
#include "chart/ui/NumericInputFilter.h"
#include "core/FileUtil.h"
#include "core/StringUtil.h"
#include "model/CoinList.h"
#include "model/PriceAlertManager.h"
#include "model/RawPriceAlertList.h"
#include "platform/dui/UITestSupport.h"
#include "platform/dui/UIlib.h"
#include "platform/win32/MessageLoopClock.h"
#include "store/StorePaths.h"
#include "tests/support/X11Fixture.h"

using namespace Velmor;
using namespace Velmor::Platform;

namespace {

class PriceAlertX11 : public Testing::X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (HasFatalFailure()) return;
        CPaintManagerUI::SetResourceZip(L"skin.zip");
        // As after the start-up's load of myPA.db, which the alerts saved here go into.
        Util::createDirectories(Util::utf8ToWide(DB::dataFolderPath()));
        NData::CoinList::getInstance();
        NData::RawPriceAlertList::getInstance()->loaded = true;
        NData::PriceAlertManager::getInstance();
        list_ = new PriceAlertWnd;
        ASSERT_NE(list_->Create(nullptr, L"PriceAlertWnd", 0x96C80000, WS_EX_TOOLWINDOW, 2, 20, 800, 200), nullptr);
        list_->ShowWindow(false, false);
    }
    void TearDown() override {
        NData::RawPriceAlertList* alerts = NData::RawPriceAlertList::getInstance();
        while (alerts->size() > 0) alerts->removeAt(0);
        X11Test::TearDown();
    }

    // A new alert's form on the screen, as large as the list opens it, its price clicked (it
    // has the keyboard).
    PriceAlertEditWnd* openForm() {
        auto* form = new PriceAlertEditWnd(PriceAlertWnd::kAdd, nullptr);
        const HWND h = form->Create(nullptr, L"PriceAlertEditWnd", 0x96C80000, 0, 200, 120, 800, 220);
        if (!h) return nullptr;
        ::ShowWindow(h, SW_SHOW);
        TestLoop::advance(PriceAlertEditWnd::kFocusDelayMs);
        if (!pumpUntil([&] { return viewable(x11WindowOf(h)) && ::GetFocus() == h; })) return nullptr;
        click(form, L"price");
        return pumpUntil([&] { return price(form)->IsTyping(); }) ? form : nullptr;
    }
    static CEditUI* price(PriceAlertEditWnd* form) {
        return static_cast<CEditUI*>(Dui::findControl(form->GetHWND(), L"price"));
    }
    bool click(PriceAlertEditWnd* form, const wchar_t* name) {
        CControlUI* c = Dui::findControl(form->GetHWND(), name);
        if (!c) return false;
        const RECT& r = c->GetPos();
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(form->GetHWND(), &p);
        return xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
    }

    PriceAlertWnd* list_ = nullptr;
};

struct TypedKey {
    const char* place;  // the key's place on the keyboard ("AE05", "KPDL")
    UINT vk;            // the name the program gives it
    bool shift;
};
struct TypedPrice {
    std::vector<TypedKey> keys;
    const wchar_t* shown;
    const wchar_t* said;  // by the form once saved
    double saved;         // 0: refused
};

TEST_F(PriceAlertX11, APriceIsTypedWithTheKeysThatTypeItOnEveryLayout) {
    ASSERT_NO_FATAL_FAILURE(numLock(true));
    const wchar_t* const kNoPrice = L"请预警条件中输入正确的价格";
    // 5, 8, a point (where the layout has it) and 5 on the main row, with and without Shift.
    auto mainRow = [](bool digitsShifted, const char* point, UINT pointVk, bool pointShifted) {
        return std::vector<TypedKey>{{"AE05", '5', digitsShifted},
                                     {"AE08", '8', digitsShifted},
                                     {point, pointVk, pointShifted},
                                     {"AE05", '5', digitsShifted}};
    };
    const std::vector<TypedKey> keypad{{"KP5", VK_NUMPAD0 + 5, false},
                                       {"KP8", VK_NUMPAD0 + 8, false},
                                       {"KPDL", VK_DECIMAL, false},
                                       {"KP5", VK_NUMPAD0 + 5, false}};
    // Under Shift the keypad's keys are its cursor keys: 5 types nothing, 8 is Up.
    const std::vector<TypedKey> keypadShifted{{"KP5", 0x0C, true}, {"KP8", VK_UP, true}};
    auto join = [](std::vector<TypedKey> a, const std::vector<TypedKey>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const struct {
        const char* layouts;
        int group;
        std::vector<TypedPrice> prices;
    } cases[] = {
        {"us", 0,
         {{mainRow(false, "AB09", VK_OEM_PERIOD, false), L"58.5", L"", 58.5},
          // % * > %: nothing of it is a price.
          {join(mainRow(true, "AB09", VK_OEM_PERIOD, true), keypadShifted), L"", kNoPrice, 0},
          {keypad, L"58.5", L"", 58.5}}},
        {"fr", 0,
         {{mainRow(true, "AB08", VK_OEM_1, true), L"58.5", L"", 58.5},
          // ( _ ; (
          {join(mainRow(false, "AB08", VK_OEM_1, false), keypadShifted), L"", kNoPrice, 0},
          {keypad, L"58.5", L"", 58.5}}},
        {"be", 0,
         {{mainRow(true, "AB08", VK_OEM_1, true), L"58.5", L"", 58.5},
          {join(mainRow(false, "AB08", VK_OEM_1, false), keypadShifted), L"", kNoPrice, 0},
          {keypad, L"58.5", L"", 58.5}}},
        {"de", 0,
         {{mainRow(false, "AB09", VK_OEM_PERIOD, false), L"58.5", L"", 58.5},
          // % ( : %
          {join(mainRow(true, "AB09", VK_OEM_PERIOD, true), keypadShifted), L"", kNoPrice, 0},
          {keypad, L"58,5", kNumericCommaRefusedText, 0}}},
        {"ch", 0,
         {{mainRow(false, "AB09", VK_OEM_PERIOD, false), L"58.5", L"", 58.5},
          {join(mainRow(true, "AB09", VK_OEM_PERIOD, true), keypadShifted), L"", kNoPrice, 0},
          {keypad, L"58.5", L"", 58.5}}},
        {"ru", 0,
         {{mainRow(false, "AB10", VK_OEM_PERIOD, false), L"58.5", L"", 58.5},
          // % * , %: the comma gets in, and is refused with its reason.
          {join(mainRow(true, "AB10", VK_OEM_PERIOD, true), keypadShifted), L",", kNumericCommaRefusedText, 0},
          {keypad, L"58,5", kNumericCommaRefusedText, 0}}},
        {"us,ru", 1,
         {{mainRow(false, "AB10", VK_OEM_PERIOD, false), L"58.5", L"", 58.5},
          {join(mainRow(true, "AB10", VK_OEM_PERIOD, true), keypadShifted), L",", kNumericCommaRefusedText, 0},
          {keypad, L"58,5", kNumericCommaRefusedText, 0}}},
    };
    const unsigned shift = keyCodeOf("LFSH");
    NData::RawPriceAlertList* alerts = NData::RawPriceAlertList::getInstance();
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(useLayout(c.layouts, c.group));
        for (size_t i = 0; i < c.prices.size(); ++i) {
            const TypedPrice& p = c.prices[i];
            SCOPED_TRACE(std::string(c.layouts) + ", group " + std::to_string(c.group) + ", price " + std::to_string(i));
            PriceAlertEditWnd* form = openForm();
            ASSERT_NE(form, nullptr);
            const HWND h = form->GetHWND();
            for (const TypedKey& k : p.keys) {
                if (k.shift) ASSERT_TRUE(keyCodeRead(shift, true, VK_SHIFT));
                ASSERT_TRUE(tapKeyCodes({{keyCodeOf(k.place), k.vk}})) << k.place;
                if (k.shift) ASSERT_TRUE(keyCodeRead(shift, false, VK_SHIFT));
            }
            EXPECT_TRUE(pumpUntil([&] { return price(form)->GetText() == p.shown; }))
                << Util::wideToAnsi(price(form)->GetText());
            ASSERT_TRUE(click(form, L"pa_save"));
            if (p.saved == 0) {
                // Refused: the form stays with the price as typed and says why.
                EXPECT_TRUE(pumpUntil([&] { return form->getInfoText() == p.said; }))
                    << Util::wideToAnsi(form->getInfoText());
                EXPECT_EQ(price(form)->GetText(), p.shown);
                EXPECT_EQ(alerts->size(), 0);
                ASSERT_TRUE(click(form, L"pa_canl"));
            } else {
                // Saved as typed: what the field showed is the alert's price.
                ASSERT_TRUE(pumpUntil([&] { return alerts->size() == 1; })) << Util::wideToAnsi(form->getInfoText());
                EXPECT_DOUBLE_EQ(alerts->get(0)->price, p.saved);
                alerts->removeAt(0);
            }
            EXPECT_TRUE(pumpUntil([&] { return !::IsWindow(h); })) << "the form closed";
        }
    }
}

}  // namespace
