// The price-alert windows on the program's skin: the editor's keys, what typed and pasted
// text becomes, validation, what a save stores, the list's rows and buttons, and alerts of
// coins that are gone.
#include <cstdlib>

#include "ShellFixture.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/NumericInputCases.h"
#include "app/PriceAlertEditWnd.h"
#include "app/PriceAlertWnd.h"
#include "app/PriceInput.h"
#include "chart/ui/NumericInputFilter.h"
#include "core/StringUtil.h"
#include "platform/display/HeadlessDisplay.h"
#include "tests/support/TabStops.h"
#include "model/CoinList.h"
#include "model/FrameManager.h"
#include "model/RawPriceAlertList.h"
#include "store/DBUpdate.h"
#include "store/StorePaths.h"
#include "tests/support/RawDb.h"
#include "tests/support/HeldLock.h"
#include "model/PriceAlertManager.h"
#include "store/SaveRetry.h"
#include "platform/dui/Clipboard.h"
#include "platform/dui/UITestSupport.h"
#include "platform/win32/Input.h"
#include "platform/win32/MessageLoopClock.h"

using namespace Velmor;
using namespace Velmor::Platform;
using Velmor::NData::RawPriceAlert;

namespace {

NData::RawPriceAlertList& alerts() { return *NData::RawPriceAlertList::getInstance(); }

std::shared_ptr<RawPriceAlert> makeAlert(int id, const std::string& symbol, double price, int status = 0) {
    auto a = std::make_shared<RawPriceAlert>();
    a->id = id;
    a->symbol = symbol;
    a->price = price;
    a->status = status;
    return a;
}

class PriceAlertTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        owner = new ProbeWindow(L"<Window size=\"800,600\"><Container/></Window>", L"VelmorProbeMainFrame");
        owner->open(nullptr, WS_POPUP | WS_VISIBLE);
        NData::FrameManager::getInstance()->addFrame("frame0", owner);
        list = new PriceAlertWnd;
        ASSERT_NE(list->Create(owner->GetHWND(), L"PriceAlertWnd", 0x96C80000, WS_EX_TOOLWINDOW, 2, 20, 800, 200),
                  nullptr);
        list->ShowWindow(false, false);
        idle();
    }
    void TearDown() override {
        NData::FrameManager::getInstance()->removeFrame("frame0");
        ShellTest::TearDown();
    }

    // The form as the list opens it, but not modal, so that the test can work it from the
    // outside (the modal opening has a test of its own); its focus step comes 200 ms later.
    PriceAlertEditWnd* openEditor(int mode) {
        std::shared_ptr<RawPriceAlert> alert = std::make_shared<RawPriceAlert>();
        if (mode == PriceAlertWnd::kModify) {
            const int row = list->getList()->GetCurSel();
            if (row < 0) return nullptr;
            alert = alerts().find(std::to_string(list->getList()->GetItemAt(row)->GetTag()));
        }
        auto* editor = new PriceAlertEditWnd(mode, alert);
        if (!editor->Create(list->GetHWND(), L"PriceAlertEditWnd", 0x96C80000, 0, 2, 20, 800, 200)) return nullptr;
        ::SetFocus(editor->GetHWND());
        TestLoop::advance(PriceAlertEditWnd::kFocusDelayMs);
        return editor;
    }
    static CControlUI* in(CWindowWnd* w, const wchar_t* name) { return Dui::findControl(w->GetHWND(), name); }
    CControlUI* row(int index, const wchar_t* name) {
        return list->GetPaintManager()->FindSubControlByName(list->getList()->GetItemAt(index), name);
    }
    void typeInto(PriceAlertEditWnd* editor, const std::wstring& text) {
        auto* price = static_cast<CEditUI*>(in(editor, L"price"));
        price->SetText(text.c_str());
    }

    ProbeWindow* owner = nullptr;
    PriceAlertWnd* list = nullptr;
};

// A key is judged by what it types on the trader's layout (the character the display reports
// with it; none: a US keyboard's), never by its name: a French keyboard types its digits with
// Shift and its point with Shift and the key a US keyboard has ';' on.
TEST_F(PriceAlertTest, TheKeysThePriceEditRefusesAreJudgedByWhatTheyType) {
    struct Case {
        const char* what;
        UINT vk;
        bool shift;
        wchar_t ch;  // 0: the US keyboard's
        const wchar_t* shown;  // after "12"
    };
    const Case cases[] = {
        {"US 7", '7', false, 0, L"127"},
        {"US Shift+7 (&)", '7', true, 0, L"12"},
        {"French Shift+7", '7', true, L'7', L"127"},
        {"French 7 (è)", '7', false, L'\u00e8', L"12"},
        {"French Shift+; (.)", VK_OEM_1, true, L'.', L"12."},
        {"French ;", VK_OEM_1, false, L';', L"12"},
        {"US point", VK_OEM_PERIOD, false, 0, L"12."},
        {"US Shift+. (>)", VK_OEM_PERIOD, true, 0, L"12"},
        {"US comma", VK_OEM_COMMA, false, 0, L"12,"},
        {"US keypad 3", VK_NUMPAD0 + 3, false, 0, L"123"},
        {"US keypad point", VK_DECIMAL, false, 0, L"12."},
        {"German keypad comma", VK_DECIMAL, false, L',', L"12,"},
        {"Russian point (the US /)", VK_OEM_2, false, L'.', L"12."},
        {"Russian Shift+/ (,)", VK_OEM_2, true, L',', L"12,"},
        {"Russian letter", VK_PACKET, false, L'\u044e', L"12"},
        {"a letter", 'A', false, 0, L"12"},
        {"space", VK_SPACE, false, 0, L"12"},
        {"minus", VK_OEM_MINUS, false, 0, L"12"},
        {"Backspace", VK_BACK, false, 0, L"1"},
        {"Shift+Backspace", VK_BACK, true, 0, L"1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PriceAlertEditWnd* editor = openEditor(PriceAlertWnd::kAdd);
        ASSERT_NE(editor, nullptr);
        auto* price = static_cast<CEditUI*>(in(editor, L"price"));
        Headless::typeText(L"12");
        idle();
        if (c.shift) Input::key(VK_SHIFT, true);
        Input::key(c.vk, true, false, c.ch);
        idle();
        // Its release is judged as its press was.
        const bool taken = price->GetText() != L"12";
        EXPECT_EQ(isPriceKeyBlocked(price, WM_KEYUP, c.vk), !taken);
        Input::key(c.vk, false);
        if (c.shift) Input::key(VK_SHIFT, false);
        idle();
        EXPECT_EQ(price->GetText(), c.shown);
        clickControl(editor->GetHWND(), in(editor, L"pa_canl"));
    }
    CEditUI empty;
    EXPECT_FALSE(isPriceKeyBlocked(&empty, WM_CHAR, 'A')) << "only key-down and key-up are judged";
}

TEST_F(PriceAlertTest, SavingRefusesEveryPriceThatIsNotAPlainPositiveNumberAndKeepsTheForm) {
    const struct {
        const wchar_t* price;
        bool sound, flash;
        const wchar_t* message;
    } cases[] = {
        {L"", true, true, L"请预警条件中输入正确的价格"},
        {L"0", true, true, L"请预警条件中输入正确的价格"},
        {L"0.0000", true, true, L"请预警条件中输入正确的价格"},
        {L"1,5", true, true, kNumericCommaRefusedText},
        {L"1.2.3", true, true, kNumericSecondPointText},
        {L" 12", true, true, kNumericNotANumberText},
        {L"12 000", true, true, kNumericNotANumberText},
        {L"-12", true, true, kNumericNotANumberText},
        {L"12.34567", true, true, numericRefusalText(NumericRefusal::TooManyDecimals, 4)},
        {L"12.5", false, false, L"请至少选择一种预警方式"},
    };
    for (const auto& c : cases) {
        PriceAlertEditWnd* editor = openEditor(PriceAlertWnd::kAdd);
        ASSERT_NE(editor, nullptr);
        typeInto(editor, c.price);
        static_cast<COptionUI*>(in(editor, L"sound"))->Selected(c.sound);
        static_cast<COptionUI*>(in(editor, L"flash"))->Selected(c.flash);
        clickControl(editor->GetHWND(), in(editor, L"pa_save"));
        EXPECT_EQ(editor->getInfoText(), c.message) << c.price;
        EXPECT_TRUE(::IsWindow(editor->GetHWND())) << "the form stays open";
        EXPECT_EQ(alerts().size(), 0) << c.price;
        const HWND form = editor->GetHWND();
        clickControl(form, in(editor, L"pa_canl"));
        EXPECT_FALSE(::IsWindow(form));
    }
}

// Typed key by key through the form's key filter: letters and shifted digits stay out, four
// decimals at most; a comma or a second point gets in and stays, and the form says why and
// saves nothing until the user mends it ("8,5" is never an alert at 85).
TEST_F(PriceAlertTest, TypedPricesKeepEverySeparatorAndAreSavedOnlyAsPlainNumbers) {
    struct Case {
        const wchar_t* keys;
        const wchar_t* shown;
        const wchar_t* said;
        double saved;  // 0: refused
    };
    const Case cases[] = {
        {L"8,5", L"8,5", kNumericCommaRefusedText, 0},
        {L"4100,5", L"4100,5", kNumericCommaRefusedText, 0},
        {L"1.2.3", L"1.2.3", kNumericSecondPointText, 0},
        {L"12.5a-b", L"12.5", L"", 12.5},
        {L"12.345678", L"12.3456", L"", 12.3456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys, c.keys + wcslen(c.keys)));
        PriceAlertEditWnd* editor = openEditor(PriceAlertWnd::kAdd);
        ASSERT_NE(editor, nullptr);
        auto* price = static_cast<CEditUI*>(in(editor, L"price"));
        ASSERT_TRUE(price->IsFocused()) << "the price has the focus 200 ms after the form opened";
        clickControl(editor->GetHWND(), in(editor, L"pa_save"));
        EXPECT_FALSE(editor->getInfoText().empty());
        clickControl(editor->GetHWND(), price);
        Headless::typeText(c.keys);
        idle();
        EXPECT_EQ(price->GetText(), c.shown);
        EXPECT_EQ(editor->getInfoText(), c.said) << "typing clears the message or says why";
        const HWND form = editor->GetHWND();
        clickControl(form, in(editor, L"pa_save"));
        if (c.saved == 0) {
            EXPECT_EQ(alerts().size(), 0);
            ASSERT_TRUE(::IsWindow(form)) << "the form was saved";
            EXPECT_EQ(editor->getInfoText(), c.said);
            EXPECT_TRUE(price->IsFocused());
            clickControl(form, in(editor, L"pa_canl"));
        } else {
            ASSERT_EQ(alerts().size(), 1);
            EXPECT_DOUBLE_EQ(alerts().get(0)->price, c.saved);
            alerts().removeAt(0);
        }
        EXPECT_FALSE(::IsWindow(form));
    }

    // Mended with the keys the form takes: the comma out, a point in its place.
    PriceAlertEditWnd* editor = openEditor(PriceAlertWnd::kAdd);
    auto* price = static_cast<CEditUI*>(in(editor, L"price"));
    Headless::typeText(L"8,5");
    idle();
    for (UINT vk : {UINT(VK_LEFT), UINT(VK_BACK), UINT(VK_OEM_PERIOD)}) {
        key(vk, true);
        key(vk, false);
    }
    idle();
    EXPECT_EQ(price->GetText(), L"8.5");
    EXPECT_EQ(editor->getInfoText(), L"");
    clickControl(editor->GetHWND(), in(editor, L"pa_save"));
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_DOUBLE_EQ(alerts().get(0)->price, 8.5);

    // A digit with Shift held does not get in.
    editor = openEditor(PriceAlertWnd::kAdd);
    price = static_cast<CEditUI*>(in(editor, L"price"));
    Input::key(VK_SHIFT, true);
    key('3', true);
    key('3', false);
    Input::key(VK_SHIFT, false);
    idle();
    EXPECT_EQ(price->GetText(), L"");
}

// The table every order form passes, through the price edit's keys: keys that cannot belong
// to a price stay out where they are typed, and a paste never changes the price (Ctrl and V
// are among the keys the price edit refuses), so no pasted text is saved as another price.
TEST_F(PriceAlertTest, NoPastedOrTypedTextBecomesAnotherPrice) {
    auto saveAndTake = [&](PriceAlertEditWnd* editor) {
        const HWND form = editor->GetHWND();
        clickControl(form, in(editor, L"pa_save"));
        EXPECT_FALSE(::IsWindow(form)) << "saved";
        EXPECT_EQ(alerts().size(), 1);
        const double price = alerts().size() == 1 ? alerts().get(0)->price : -1;
        if (alerts().size() > 0) alerts().removeAt(0);
        return price;
    };
    for (const Testing::TypedKeys& t : Testing::typedKeys(PriceAlertEditWnd::kPriceDecimals)) {
        SCOPED_TRACE(Util::wideToAnsi(t.keys));
        PriceAlertEditWnd* editor = openEditor(PriceAlertWnd::kAdd);
        ASSERT_NE(editor, nullptr);
        auto* price = static_cast<CEditUI*>(in(editor, L"price"));
        Headless::typeText(t.keys);
        idle();
        EXPECT_EQ(price->GetText(), t.shown);
        EXPECT_EQ(editor->getInfoText(), L"");
        EXPECT_DOUBLE_EQ(saveAndTake(editor), readNumericText(t.shown));
    }
    for (const Testing::RefusedPaste& r : Testing::refusedPastes(PriceAlertEditWnd::kPriceDecimals)) {
        SCOPED_TRACE(Util::wideToAnsi(r.text));
        PriceAlertEditWnd* editor = openEditor(PriceAlertWnd::kAdd);
        ASSERT_NE(editor, nullptr);
        auto* price = static_cast<CEditUI*>(in(editor, L"price"));
        Headless::typeText(L"8");
        Dui::Clipboard::setText(r.text.c_str());
        Headless::pressKey('V', Headless::Control);
        idle();
        EXPECT_EQ(price->GetText(), L"8");
        EXPECT_DOUBLE_EQ(saveAndTake(editor), 8);
    }
}

TEST_F(PriceAlertTest, TheListOpensTheFormModalOverItselfAndEscClosesIt) {
    list->showAt(900, 100);
    idle();
    EXPECT_EQ(list->openEditor(PriceAlertWnd::kModify), nullptr) << "nothing to modify";
    PriceAlertEditWnd* editor = list->openEditor(PriceAlertWnd::kAdd);
    ASSERT_NE(editor, nullptr);
    HWND form = editor->GetHWND();
    RECT listRect, formRect;
    ::GetWindowRect(list->GetHWND(), &listRect);
    ::GetWindowRect(form, &formRect);
    EXPECT_EQ(formRect.left, listRect.left);
    EXPECT_EQ(formRect.top, listRect.top);
    EXPECT_EQ(formRect.right - formRect.left, listRect.right - listRect.left);
    EXPECT_EQ(formRect.bottom - formRect.top, listRect.bottom - listRect.top + 20);
    bool listDisabled = false;
    int step = 0;
    TestLoop::setIdleHandler([&] {
        // Inside the form's modal loop.
        if (!::IsWindow(form)) return false;
        if (step++ == 0) {
            listDisabled = !::IsWindowEnabled(list->GetHWND());
            MessageLoopClock::setVirtualNow(MessageLoopClock::now() + PriceAlertEditWnd::kFocusDelayMs);
            return true;
        }
        Input::key(VK_ESCAPE, true);
        Input::key(VK_ESCAPE, false);
        return true;
    });
    idle();
    TestLoop::setIdleHandler(nullptr);
    EXPECT_TRUE(listDisabled) << "the form is modal";
    EXPECT_FALSE(::IsWindow(form)) << "Esc closes the form";
    EXPECT_TRUE(::IsWindowEnabled(list->GetHWND()));
    EXPECT_EQ(alerts().size(), 0);
}

TEST_F(PriceAlertTest, ANewAlertTakesTheFramesCoinAndIsSavedWithANewId) {
    alerts().add(makeAlert(41, "cn.LTC", 300));
    NData::FrameManager::getInstance()->getFrame("frame0")->setCoinKey("com.LTC");
    PriceAlertEditWnd* editor = openEditor(PriceAlertWnd::kAdd);
    auto* symbol = static_cast<CComboUI*>(in(editor, L"symbol"));
    EXPECT_EQ(in(editor, L"stitle")->GetText(), L"新增价格预警");
    EXPECT_EQ(symbol->GetCount(), NData::CoinList::getInstance()->size());
    EXPECT_EQ(symbol->GetCurSel(), 3) << "com.LTC, the frame's coin";
    auto* unit = static_cast<CComboUI*>(in(editor, L"usd_cny"));
    EXPECT_EQ(unit->GetCurSel(), 0) << "a coin of the com site is priced in USD";
    EXPECT_FALSE(unit->IsEnabled()) << "only contracts choose their unit";
    static_cast<CComboUI*>(in(editor, L"comp"))->SelectItem(1);
    typeInto(editor, L"87.25");
    static_cast<COptionUI*>(in(editor, L"flash"))->Selected(false);
    const HWND form = editor->GetHWND();
    clickControl(form, in(editor, L"pa_save"));
    EXPECT_FALSE(::IsWindow(form));
    ASSERT_EQ(alerts().size(), 2);
    auto saved = alerts().find("42");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->symbol, "com.LTC");
    EXPECT_EQ(saved->below, 1);
    EXPECT_DOUBLE_EQ(saved->price, 87.25);
    EXPECT_TRUE(saved->sound);
    EXPECT_FALSE(saved->flash);
    EXPECT_EQ(saved->status, RawPriceAlert::kActive);
    EXPECT_EQ(saved->price_unit, RawPriceAlert::kUsd);
}

// The price is the form's only field: Tab comes back to it with what it holds selected, so a
// price typed after the Tab replaces the one before instead of joining it (80, Tab, 87.25 is
// never 8087.25), and the alert keeps the price typed last.
TEST_F(PriceAlertTest, TabComesBackToThePriceAndTheNextPriceReplacesIt) {
    alerts().add(makeAlert(41, "cn.LTC", 300));
    PriceAlertEditWnd* editor = openEditor(PriceAlertWnd::kAdd);
    CPaintManagerUI& pm = *editor->GetPaintManager();
    EXPECT_EQ(Velmor::Testing::fieldsOnScreen(pm), std::vector<std::wstring>{L"price"});
    ASSERT_EQ(Velmor::Testing::focusedName(pm), L"price");
    Headless::typeText(L"80");
    EXPECT_EQ(Velmor::Testing::pressTab(pm, 1), std::vector<std::wstring>{L"price"});
    Headless::typeText(L"8");
    EXPECT_EQ(Velmor::Testing::pressTab(pm, 1, true), std::vector<std::wstring>{L"price"});
    Headless::typeText(L"87.25");
    idle();
    EXPECT_EQ(in(editor, L"price")->GetText(), L"87.25");
    clickControl(editor->GetHWND(), in(editor, L"pa_save"));
    auto saved = alerts().find("42");
    ASSERT_NE(saved, nullptr);
    EXPECT_DOUBLE_EQ(saved->price, 87.25);
}

// myPA.db was held by another program when the program started, so its alerts were not read.
// A new alert is then read against the file once more: while the file is still held the form
// says it cannot be saved and keeps it, rather than show an alert that is never saved; once
// the file is let go the saved alerts come in and the new one is written beside them.
TEST_F(PriceAlertTest, ANewAlertWhileTheAlertsFileCouldNotBeReadIsRefusedOrWrittenOnceItCanBe) {
    const std::string file = DB::storeFilePath(RawPriceAlert::fileName());
    {
        Testing::RawDb seed(file);
        seed.exec("DROP TABLE IF EXISTS t_priceAlert;");
    }
    const auto saved = DB::makeRecordList(makeAlert(7, "cn.BTC", 65000));
    ASSERT_GE(RawPriceAlert::Update().insertList(saved), 0);
    alerts().loaded = false;  // the start's load found the file held
    Testing::RawDb other(file);
    other.exec("BEGIN EXCLUSIVE;");

    PriceAlertEditWnd* editor = openEditor(PriceAlertWnd::kAdd);
    typeInto(editor, L"70000");
    const HWND form = editor->GetHWND();
    clickControl(form, in(editor, L"pa_save"));
    EXPECT_TRUE(::IsWindow(form)) << "the form stays open";
    EXPECT_EQ(editor->getInfoText(), L"myPA.db 正被其他程序使用或无法读取，此预警无法保存");
    EXPECT_EQ(alerts().size(), 0) << "no alert is shown that is never saved";

    other.exec("COMMIT;");
    clickControl(form, in(editor, L"pa_save"));
    EXPECT_FALSE(::IsWindow(form));
    EXPECT_TRUE(alerts().loaded);
    ASSERT_EQ(alerts().size(), 2) << "the saved alert came in with the new one";
    ASSERT_NE(alerts().find("8"), nullptr) << "the new alert takes an id the file does not have";
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"7", "65000"}, {"8", "70000"}}),
              other.rows("select id, cast(price as integer) from t_priceAlert order by id"));
}

// Another program holds myPA.db as the trader works the alerts (a reader's transaction, BEGIN
// IMMEDIATE or BEGIN EXCLUSIVE, let go a second later): an alert saved in the form, one
// stopped and one deleted in the list are not shown as done while the file is held. The new
// and the stopped alert read 未保存 (the button still says what the alert does), the line under
// the rows says how many changes wait, and all of it is written, and shown so, once the file
// is free.
TEST_F(PriceAlertTest, ChangesMyPADbHasNotTakenAreShownUnsavedUntilItHas) {
    const std::string file = DB::storeFilePath(RawPriceAlert::fileName());
    CListUI* rows = list->getList();
    auto rowOf = [rows](int id) {
        for (int i = 0; i < rows->GetCount(); ++i)
            if (rows->GetItemAt(i)->GetTag() == static_cast<UINT_PTR>(id)) return i;
        return -1;
    };
    bool pictured = false;
    for (const Testing::LockKind kind :
         {Testing::LockKind::Reader, Testing::LockKind::Immediate, Testing::LockKind::Exclusive}) {
        SCOPED_TRACE(Testing::lockName(kind));
        while (alerts().size() > 0) alerts().removeAt(0);
        {
            Testing::RawDb seed(file);
            seed.exec("DROP TABLE IF EXISTS t_priceAlert;");
        }
        alerts().add(makeAlert(1, "cn.BTC", 65000));
        alerts().add(makeAlert(2, "cn.LTC", 300));
        list->showAt(900, 100);
        idle();
        EXPECT_EQ(list->getInfoText(), L"");

        Testing::HeldLock other(file, kind);
        other.releaseAfter(1000);
        PriceAlertEditWnd* editor = openEditor(PriceAlertWnd::kAdd);
        ASSERT_NE(editor, nullptr);
        typeInto(editor, L"123456");
        const HWND form = editor->GetHWND();
        clickControl(form, in(editor, L"pa_save"));
        EXPECT_FALSE(::IsWindow(form)) << "the list took the alert";
        ASSERT_GE(rowOf(3), 0);
        EXPECT_EQ(row(rowOf(3), L"status")->GetText(), L"未保存") << "not shown running while not saved";
        clickControl(list->GetHWND(), row(rowOf(1), L"btn"));
        EXPECT_EQ(alerts().find("1")->status, RawPriceAlert::kStopped) << "the alert stops at once";
        EXPECT_EQ(row(rowOf(1), L"status")->GetText(), L"未保存");
        EXPECT_EQ(row(rowOf(1), L"btn")->GetText(), L"开启");
        rows->SelectItem(rowOf(2));
        clickControl(list->GetHWND(), in(list, L"pa_del"));
        EXPECT_EQ(rowOf(2), -1);
        EXPECT_EQ(list->getInfoText(), L"myPA.db 正被其他程序使用，3 项预警更改尚未保存，文件空闲后自动保存");
        if (!pictured) {
            const char* home = std::getenv("VELMOR_HOME");
            EXPECT_TRUE(Headless::renderToPng(list->GetHWND(), std::string(home ? home : "/tmp") + "/pricealert-unsaved.png"));
            pictured = true;
        }
        const int selected = rows->GetCurSel();
        TestLoop::advance(799);
        ASSERT_TRUE(other.held());
        EXPECT_EQ(row(rowOf(3), L"status")->GetText(), L"未保存") << "still held";
        TestLoop::advance(1 + DB::SaveRetry::kRetryMs);
        EXPECT_FALSE(other.held());
        EXPECT_EQ(row(rowOf(3), L"status")->GetText(), L"执行中");
        EXPECT_EQ(row(rowOf(1), L"status")->GetText(), L"已停止");
        EXPECT_EQ(list->getInfoText(), L"");
        EXPECT_EQ(rows->GetCurSel(), selected) << "the selection stays where the trader left it";
        EXPECT_EQ((std::vector<std::vector<std::string>>{{"1", "1"}, {"3", "0"}}),
                  Testing::RawDb(file).rows("select id, status from t_priceAlert order by id"));
        list->ShowWindow(false, false);
        idle();
    }
}

// myPA.db was held at the start, by a lock that lets readers in (a reader's transaction, a
// writer's BEGIN IMMEDIATE): the form reads the saved alerts in, and the new alert, which the
// file refuses for now, is listed as not saved and written beside them once the file is free
// rather than lost.
TEST_F(PriceAlertTest, ANewAlertOverAFileHeldSinceTheStartThatLetsReadersInIsWrittenOnceItIsFree) {
    const std::string file = DB::storeFilePath(RawPriceAlert::fileName());
    CListUI* rows = list->getList();
    for (const Testing::LockKind kind : {Testing::LockKind::Reader, Testing::LockKind::Immediate}) {
        SCOPED_TRACE(Testing::lockName(kind));
        while (alerts().size() > 0) alerts().removeAt(0);
        {
            Testing::RawDb seed(file);
            seed.exec("DROP TABLE IF EXISTS t_priceAlert;");
        }
        ASSERT_GE(RawPriceAlert::Update().insertList(DB::makeRecordList(makeAlert(7, "cn.BTC", 65000))), 0);
        alerts().loaded = false;  // the start's load found the file held
        list->showAt(900, 100);
        idle();
        Testing::HeldLock other(file, kind);
        other.releaseAfter(1000);
        PriceAlertEditWnd* editor = openEditor(PriceAlertWnd::kAdd);
        ASSERT_NE(editor, nullptr);
        typeInto(editor, L"123456");
        const HWND form = editor->GetHWND();
        clickControl(form, in(editor, L"pa_save"));
        EXPECT_FALSE(::IsWindow(form));
        EXPECT_TRUE(alerts().loaded) << "the saved alerts were read in";
        ASSERT_EQ(alerts().size(), 2);
        ASSERT_EQ(rows->GetCount(), 2);
        EXPECT_EQ(row(0, L"status")->GetText(), L"未保存") << "the new alert (highest threshold first)";
        EXPECT_EQ(row(1, L"status")->GetText(), L"执行中") << "the saved one";
        TestLoop::advance(799);
        ASSERT_TRUE(other.held());
        EXPECT_EQ(row(0, L"status")->GetText(), L"未保存");
        TestLoop::advance(1 + DB::SaveRetry::kRetryMs);
        EXPECT_FALSE(other.held());
        EXPECT_EQ(row(0, L"status")->GetText(), L"执行中");
        EXPECT_EQ((std::vector<std::vector<std::string>>{{"7", "65000"}, {"8", "123456"}}),
                  Testing::RawDb(file).rows("select id, cast(price as integer) from t_priceAlert order by id"));
        list->ShowWindow(false, false);
        idle();
    }
    alerts().loaded = true;
}

TEST_F(PriceAlertTest, ModifyingReplacesTheAlertAndKeepsAThresholdWithFourDecimals) {
    auto old = makeAlert(5, "cn.BTC", 12.3456, RawPriceAlert::kStopped);
    alerts().add(old);
    list->showAt(900, 100);
    idle();
    PriceAlertEditWnd* editor = openEditor(PriceAlertWnd::kModify);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(in(editor, L"stitle")->GetText(), L"修改价格预警");
    EXPECT_EQ(in(editor, L"price")->GetText(), L"12.3456");
    EXPECT_EQ(static_cast<CComboUI*>(in(editor, L"symbol"))->GetCurSel(), 0);
    clickControl(editor->GetHWND(), in(editor, L"pa_save"));
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().get(0)->id, 6) << "a modified alert gets a new id";
    EXPECT_DOUBLE_EQ(alerts().get(0)->price, 12.3456) << "saving unchanged keeps the threshold";
    EXPECT_EQ(alerts().get(0)->status, RawPriceAlert::kActive);
}

TEST_F(PriceAlertTest, RowsShowEachAlertsStateAndTheirButtonsChangeIt) {
    alerts().add(makeAlert(1, "cn.BTC", 12.5, RawPriceAlert::kActive));
    alerts().add(makeAlert(2, "com.LTC", 12, RawPriceAlert::kStopped));
    alerts().add(makeAlert(3, "cn.LTC", 7, RawPriceAlert::kTriggered));
    list->showAt(900, 100);
    idle();
    CListUI* rows = list->getList();
    ASSERT_EQ(rows->GetCount(), 3);
    EXPECT_EQ(rows->GetCurSel(), 0);
    EXPECT_EQ(row(0, L"status")->GetText(), L"执行中");
    EXPECT_EQ(static_cast<CLabelUI*>(row(0, L"status"))->GetTextColor(), 0xFF2AA85Fu);
    EXPECT_EQ(row(0, L"btn")->GetText(), L"停止");
    EXPECT_EQ(row(0, L"symbol")->GetText(), L"当中国站现货 BTC价格");
    EXPECT_EQ(row(0, L"comp")->GetText(), L"大于");
    EXPECT_EQ(row(0, L"price")->GetText(), L"¥12.5");
    EXPECT_EQ(row(0, L"sound")->GetText(), L"声音预警");
    EXPECT_EQ(row(0, L"flash")->GetText(), L"任务栏闪动");
    EXPECT_EQ(row(1, L"status")->GetText(), L"已停止");
    EXPECT_EQ(row(1, L"btn")->GetText(), L"开启");
    EXPECT_EQ(row(1, L"price")->GetText(), L"¥12") << "no lone point, no trailing zeros";
    EXPECT_EQ(row(2, L"status")->GetText(), L"");
    EXPECT_NE(std::wstring(row(2, L"status")->GetBkImage()).find(L"pa_alarm.png"), std::wstring::npos);
    EXPECT_EQ(row(2, L"btn")->GetText(), L"知道了");

    // "Got it" on a triggered alert stops it.
    clickControl(list->GetHWND(), row(2, L"btn"));
    EXPECT_EQ(alerts().get(2)->status, RawPriceAlert::kStopped);
    EXPECT_EQ(row(2, L"status")->GetText(), L"已停止");
    EXPECT_EQ(row(2, L"btn")->GetText(), L"开启");

    // Start all starts only the stopped ones; stop all stops the rest.
    alerts().set(0, makeAlert(1, "cn.BTC", 12.5, RawPriceAlert::kTriggered));
    clickControl(list->GetHWND(), in(list, L"startAll"));
    EXPECT_EQ(alerts().get(0)->status, RawPriceAlert::kTriggered);
    EXPECT_EQ(alerts().get(1)->status, RawPriceAlert::kActive);
    EXPECT_EQ(alerts().get(2)->status, RawPriceAlert::kActive);
    clickControl(list->GetHWND(), in(list, L"stopAll"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(alerts().get(i)->status, RawPriceAlert::kStopped) << i;

    // Delete takes the selected row's alert.
    rows->SelectItem(1);
    clickControl(list->GetHWND(), in(list, L"pa_del"));
    ASSERT_EQ(alerts().size(), 2);
    EXPECT_EQ(rows->GetCount(), 2);
    EXPECT_EQ(alerts().find("2"), nullptr);
    EXPECT_TRUE(in(list, L"pa_del")->IsEnabled());
    while (alerts().size() > 0) alerts().removeAt(0);
    EXPECT_EQ(rows->GetCount(), 0);
    EXPECT_FALSE(in(list, L"startAll")->IsEnabled());
    EXPECT_FALSE(in(list, L"pa_mod")->IsEnabled());
}

TEST_F(PriceAlertTest, EscAndTheCloseButtonOnlyHideTheListAndItStopsFollowingTheAlerts) {
    list->showAt(900, 100);
    idle();
    key(VK_ESCAPE, true);
    key(VK_ESCAPE, false);
    EXPECT_FALSE(::IsWindowVisible(list->GetHWND()));
    EXPECT_TRUE(::IsWindow(list->GetHWND()));
    alerts().add(makeAlert(9, "cn.BTC", 1));
    EXPECT_EQ(list->getList()->GetCount(), 0) << "hidden, it does not follow";
    list->showAt(900, 100);
    idle();
    EXPECT_EQ(list->getList()->GetCount(), 1) << "shown again, it reads the list";
    clickControl(list->GetHWND(), in(list, L"closebtn"));
    EXPECT_FALSE(::IsWindowVisible(list->GetHWND()));
    EXPECT_TRUE(::IsWindow(list->GetHWND()));
}

// Whether contracts were ever seen is remembered for the whole run, so this runs in a fresh
// process of its own (the suite's child processes start afresh).
void alertsOfAGoneCoin(PriceAlertWnd* list) {
    Velmor::Testing::ChildChecks c;
    // Highest threshold first: the alert without a row comes before the one with a row.
    alerts().add(makeAlert(1, "com.BTC0000", 20));
    alerts().add(makeAlert(2, "cn.BTC", 10));
    c.expect(!NData::CoinList::getInstance()->hasFuturesContracts(), "a fresh run knows no contract");
    list->showAt(900, 100);
    TestLoop::runUntilIdle();
    c.expect(alerts().size() == 2, "the contracts may still come: the alert stays");
    c.expect(list->getList()->GetCount() == 1, "but it has no row");
    // The one row's button acts on its own alert, not on the alert at the row's index.
    CControlUI* button = list->GetPaintManager()->FindSubControlByName(list->getList()->GetItemAt(0), L"btn");
    const RECT& rc = button->GetPos();
    POINT p{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ::ClientToScreen(list->GetHWND(), &p);
    Input::mouseMove(p);
    Input::mouseButton(Input::Left, true, p);
    Input::mouseButton(Input::Left, false, p);
    TestLoop::runUntilIdle();
    c.expect(alerts().find("2")->status == RawPriceAlert::kStopped, "the row's alert stops");
    c.expect(alerts().find("1")->status == RawPriceAlert::kActive, "the alert without a row is untouched");
    list->ShowWindow(false, false);

    // A contract arrives (and goes): the contracts are known, the unknown one is dropped.
    auto contract = std::make_shared<NData::Coin>(NData::COIN_FUTURES, "com.BTC0998");
    NData::CoinList::getInstance()->add(contract);
    c.expect(NData::CoinList::getInstance()->hasFuturesContracts(), "the contracts are known");
    NData::CoinList::getInstance()->remove(contract);
    list->showAt(900, 100);
    TestLoop::runUntilIdle();
    c.expect(alerts().size() == 1 && alerts().get(0)->symbol == "cn.BTC", "the gone coin's alert is dropped");
    c.expect(list->getList()->GetCount() == 1, "one row");
    c.doneAbruptly();
}

TEST_F(PriceAlertTest, AlertsOfACoinThatIsGoneStayUntilTheContractsAreKnown) {
    EXPECT_EXIT(alertsOfAGoneCoin(list), ::testing::ExitedWithCode(0), "checks: all passed");
}

}  // namespace
