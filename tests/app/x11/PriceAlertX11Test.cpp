// The price-alert form on a real X display, its price typed on the keypad through XTEST as the
// keyboard sends it, on the layouts a trader may have: the keypad's decimal key types a point
// (US, French) or a comma (German, Russian). The point is taken; the comma reaches the price,
// stays there and the form says why and saves nothing. The key list of the price let the point
// keys through and swallowed every other, the keypad's comma among them: 580,5 was saved as an
// alert at 5805.

#include <string>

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

TEST_F(PriceAlertX11, TheKeypadsDecimalKeyReachesThePriceOnEveryLayout) {
    ASSERT_NO_FATAL_FAILURE(numLock(true));
    const struct {
        const char* layouts;
        int group;
        const wchar_t* shown;
        const wchar_t* said;
        double saved;  // 0: refused
    } cases[] = {
        {"us", 0, L"580.5", L"", 580.5},
        {"fr", 0, L"580.5", L"", 580.5},
        {"de", 0, L"580,5", kNumericCommaRefusedText, 0},
        {"ru", 0, L"580,5", kNumericCommaRefusedText, 0},
        {"us,ru", 1, L"580,5", kNumericCommaRefusedText, 0},
    };
    NData::RawPriceAlertList* alerts = NData::RawPriceAlertList::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layouts) + ", group " + std::to_string(c.group));
        ASSERT_NO_FATAL_FAILURE(useLayout(c.layouts, c.group));
        PriceAlertEditWnd* form = openForm();
        ASSERT_NE(form, nullptr);
        const HWND h = form->GetHWND();
        ASSERT_TRUE(tapKeyCodes({{keyCodeOf("KP5"), VK_NUMPAD0 + 5},
                                 {keyCodeOf("KP8"), VK_NUMPAD0 + 8},
                                 {keyCodeOf("KP0"), VK_NUMPAD0},
                                 {keyCodeOf("KPDL"), VK_DECIMAL},
                                 {keyCodeOf("KP5"), VK_NUMPAD0 + 5}}));
        EXPECT_TRUE(pumpUntil([&] { return price(form)->GetText() == c.shown; }))
            << Util::wideToAnsi(price(form)->GetText());
        EXPECT_EQ(form->getInfoText(), c.said);
        ASSERT_TRUE(click(form, L"pa_save"));
        if (c.saved == 0) {
            // Refused: the form stays with the price as typed and says why.
            EXPECT_TRUE(pumpUntil([&] { return form->getInfoText() == c.said; }));
            EXPECT_EQ(price(form)->GetText(), c.shown);
            EXPECT_EQ(alerts->size(), 0);
            ASSERT_TRUE(click(form, L"pa_canl"));
        } else {
            ASSERT_TRUE(pumpUntil([&] { return alerts->size() == 1; })) << Util::wideToAnsi(form->getInfoText());
            EXPECT_DOUBLE_EQ(alerts->get(0)->price, c.saved);
            alerts->removeAt(0);
        }
        EXPECT_TRUE(pumpUntil([&] { return !::IsWindow(h); })) << "the form closed";
    }
}

}  // namespace
