/*
 * Drives the real order entry windows from tests. Test steps become pointer and key events or
 * direct control calls, and the message loop is then run until idle, so a test sees the outcome as
 * soon as a helper returns. The environment builds the shared data layer and "frame0" once, and
 * the order window fixture looks that frame up for each test. Accounts and prices are set in the
 * simulated exchange as well as in the local model, and the two have to agree. Both window
 * fixtures end by destroying what was opened and counting the windows and controls left.
 */
#include "tests/ui/spot/entry/EntryTestSupport.h"

#include <cctype>
#include <iomanip>
#include <sstream>

#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "model/Account2Maps.h"
#include "model/AccountList.h"
#include "model/AccountNamedObject.h"
#include "model/AccountManager.h"
#include "model/AccountSettingsManager.h"
#include "model/CoinList.h"
#include "model/FrameManager.h"
#include "model/TickerList.h"
#include "platform/dui/Clipboard.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/UITestSupport.h"
#include "platform/win32/Input.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/WindowHost.h"
#include "spot/SpotAccountManager.h"
#include "tasks/DataLayerWiring.h"
#include "tests/support/SimEnvironment.h"
#include "ui/spot/OrderKindSelection.h"
#include "ui/spot/SpotOrderTradeWnd.h"
#include "ui/spot/UISpotOrderTrade.h"

using namespace Velmor;
using namespace Velmor::Platform;

namespace EntryTest {

void EntryEnvironment::SetUp() {
    MessageLoopClock::useVirtualTime(1000000);
    CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"skin").c_str());
    CPaintManagerUI::SetResourceZip(L"skin.zip");
    // The returned pointers are dropped: the calls are made so that the singletons exist before
    // the data layer is attached and a page reads them.
    NData::CoinList::getInstance();
    NData::TickerList::getInstance();
    NData::AccountSettingsManager::getInstance();
    OS::TaskManager::getInstance();
    // Kept until the process ends, as the program's root keeps it.
    static TASK::DataLayerWiring dataLayer;
    dataLayer.attachSpotAccounts();
    // OrderWindowFixture fetches this frame and opens its window by the same name, so a change
    // here has to be made there too.
    NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
}

// ---- input ----

void idle() { TestLoop::runUntilIdle(); }

// Control positions are relative to the window's client area, while input takes screen points. A
// control from (12,8) to (112,28) has its centre at (62,18); with the client origin at (100,100)
// that becomes (162,118).
POINT centerOf(HWND hwnd, CControlUI* control) {
    const RECT& rc = control->GetPos();
    POINT p{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ClientToScreen(hwnd, &p);
    return p;
}

void click(HWND hwnd, CControlUI* control) {
    // A failed ASSERT leaves only this function. The failure is recorded, but the caller runs on,
    // so typeInto would still send its keys.
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->IsVisible());
    // Lay the window out first: a page or panel shown a moment ago has no place yet.
    UpdateWindow(hwnd);
    const POINT p = centerOf(hwnd, control);
    Input::mouseMove(p);
    Input::mouseButton(Input::Left, true, p);
    Input::mouseButton(Input::Left, false, p);
    idle();
}

void typeText(const std::wstring& text) {
    for (wchar_t c : text) {
        UINT vk = 0xE7;  // a key that carries its character
        // Digits share their code with their key, and lower-case letters use the capital's code:
        // 'c' gives 'C'. Capitals and all other characters keep the key set above.
        if (c >= L'0' && c <= L'9') vk = c;
        if (c >= L'a' && c <= L'z') vk = c - L'a' + L'A';
        // The separators come from their own keys, as a keyboard sends them.
        if (c == L'.') vk = VK_OEM_PERIOD;
        if (c == L',') vk = VK_OEM_COMMA;
        // The character travels with the press alone; the release names just the key.
        Input::key(vk, true, false, c);
        Input::key(vk, false);
    }
    idle();
}

void typeInto(HWND hwnd, CControlUI* edit, const std::wstring& text) {
    click(hwnd, edit);
    typeText(text);
}

void key(UINT vk, wchar_t ch) {
    Input::key(vk, true, false, ch);
    Input::key(vk, false);
    idle();
}

// key() runs the loop before it returns, so V is handled while Ctrl is still down. Releasing Ctrl
// earlier would turn the paste into a plain V.
void paste(const std::wstring& text) {
    Dui::Clipboard::setText(text.c_str());
    Input::key(VK_CONTROL, true);
    key('V');
    Input::key(VK_CONTROL, false);
    idle();
}

void pick(CControlUI* combo, const wchar_t* item) {
    // The cast gives null for a missing control as well as for one that is no combo, so callers
    // may pass a lookup result unchecked.
    auto* c = dynamic_cast<CComboUI*>(combo);
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < c->GetCount(); ++i) {
        // Compares the item's name, not its displayed text; the first match wins.
        if (c->GetItemAt(i)->GetName() == item) {
            c->SelectItem(i, false);
            idle();
            return;
        }
    }
    ADD_FAILURE() << "no item of that name";
}

// ---- accounts ----

std::shared_ptr<NData::Account> logInTrader(const std::string& site, const std::string& name,
                                           const std::string& userId) {
    // 64 is the same bit as the 1 << 6 set locally below. If only one of them changed, a refresh
    // from the exchange would overwrite the local flag with a different one.
    Testing::SimEnvironment::sim().control("rest/state", "{\"userId\":\"" + userId + "\",\"settingFlag\":64}");
    auto cookies = std::make_shared<API::CookieStore>();
    cookies->addCookieLine(Testing::sessionCookieLine(userId));
    cookies->addCookieLine("localhost\tFALSE\t/\tTRUE\t0\tcoin_session_user_id\t" + userId);
    auto* manager = NData::AccountManager::getInstance();
    manager->login(site, name, false, cookies);
    // The account is used at once, so login has to have put it in the list by the time it returns.
    auto account = NData::AccountList::getInstance()->get(NData::makeAccountKey(site, name));
    NData::AccountSettingsManager::getInstance()->setSettingFlags(account->getName(), 1 << 6);
    NData::AccountSettingsManager::getInstance()->setTradePasswordEnabled(account->getName(), 1);
    auto* spot = NData::Account2SpotAccount::getInstance();
    int loads = 0;
    // Subscribed before anything asks for balances, so an early load is counted too. Loads of
    // other accounts are ignored by key. The subscription is declared after the counter and
    // therefore destroyed before it, which matters because the callback holds a reference to it.
    OS::Subscription counting = spot->replaced.subscribe(
        [&](Util::Map<std::string, std::shared_ptr<NData::SpotAccount>>*, const std::string& key) {
            if (key == account->getName()) ++loads;
        });
    manager->setCurrentAccount(account);
    NData::SpotAccountManager::getInstance()->requestSpotAccount(account);
    Testing::pumpUntil([&] { return loads > 0; });
    idle();
    return account;
}

void pinExchangePrice(const std::string& coinKey, double price) {
    // Splits at the first dot and lower-cases the coin part: "cn.BTC" at 4000 sends site "cn",
    // coin "btc", price 4000.
    const auto dot = coinKey.find('.');
    ASSERT_NE(dot, std::string::npos) << coinKey;
    std::string coin = coinKey.substr(dot + 1);
    for (char& ch : coin) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::ostringstream body;
    // Every digit of the price: the book stands exactly where the page shows it.
    body << std::setprecision(17) << "{\"site\":\"" << coinKey.substr(0, dot) << "\",\"coin\":\"" << coin
         << "\",\"price\":" << price << "}";
    Testing::SimEnvironment::sim().control("spot/price", body.str());
}

// ---- one panel in a window ----

HWND PanelHost::open() {
    // Width and height are passed as 0; the skin's Window element carries the size.
    HWND h = Create(nullptr, GetWindowClassName(), 0x96C80000, 0, 100, 100, 0, 0);
    idle();
    return h;
}

// Returns the layout itself, not a file name. The insets leave the panel 272 - 24 = 248 by 300 -
// 16 = 284.
CDuiString PanelHost::GetSkinFile() {
    return L"<Window size=\"272,300\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"12\" default=\"true\"/>"
           L"<Font id=\"1\" name=\"WenQuanYi Micro Hei\" size=\"13\" bold=\"true\"/>"
           L"<Container name=\"host\" inset=\"12,8,12,8\"/></Window>";
}

// Runs while the window is being created, so panel() is null until open() has been called. The
// skin must keep a container named "host" for the panel to go into.
void PanelHost::InitWindow() {
    auto* host = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"host"));
    panel_ = make_(this, &m_PaintManager);
    host->Add(panel_);
}

void PanelHost::Notify(TNotifyUI& msg) {
    // The panel may not exist yet when the first notifications come. It gets each message before
    // the base class does.
    if (panel_) panel_->Notify(msg);
    OWindowImplBase::Notify(msg);
}

// False also means that no control has that name, so it does not prove that a control exists and
// is hidden.
bool PanelHost::visible(const wchar_t* name) {
    CControlUI* c = m_PaintManager.FindControl(name);
    return c && c->IsVisible();
}

void WindowFixture::SetUp() {
    // Sets the clock again so that each test starts at the same time, whatever the last one used
    // up.
    MessageLoopClock::useVirtualTime(1000000);
    idle();
    TestLoop::takeQuit();
}

void closeWindows() {
    for (HWND h : topLevelWindows()) DestroyWindow(h);
    Input::pointerLeft();
    // Key state outlives the windows: a key left down would change the input of the next test.
    for (UINT vk = 0; vk < 256; ++vk)
        if (Input::isKeyDown(vk)) Input::key(vk, false);
    idle();
    TestLoop::takeQuit();
}

void WindowFixture::TearDown() {
    closeWindows();
    // Counted only after closeWindows has run the loop, so that deletions put off to a later turn
    // are done. EXPECT lets both counts be reported.
    EXPECT_EQ(liveWindowCount(), 0);
    EXPECT_EQ(CControlUI::LiveCount(), 0) << "controls leaked";
}

// ---- the order window against the exchange ----

void OrderWindowFixture::SetUp() {
    TaskFixture::SetUp();
    idle();
    TestLoop::takeQuit();
    // The chosen kind is kept outside the window, so one test's choice would otherwise carry over
    // into the next.
    getOrderKindSelection()->storeKind(ORDER_KIND_LIMIT);
    frame = NData::FrameManager::getInstance()->getFrame("frame0");
    showCoin("cn.BTC", 4000);
}

void OrderWindowFixture::TearDown() {
    closeWindows();
    // With the pointer cleared, page() and find() return null instead of reaching into a destroyed
    // window.
    window = nullptr;
    TaskFixture::TearDown();
    idle();
    EXPECT_EQ(liveWindowCount(), 0);
    EXPECT_EQ(CControlUI::LiveCount(), 0) << "controls leaked";
}

std::shared_ptr<NData::Account> OrderWindowFixture::trader(const std::string& site, const std::string& name,
                                                          const std::string& userId) {
    auto account = logInTrader(site, name, userId);
    accounts.push_back(account);
    settle();
    idle();
    return account;
}

void OrderWindowFixture::showCoin(const std::string& coinKey, double last) {
    // A coin without a ticker is skipped here, but its exchange price is still pinned. The frame
    // moves last, so whatever reacts to the new coin finds both prices in place.
    if (auto ticker = NData::TickerList::getInstance()->find(coinKey)) ticker->last = last;
    pinExchangePrice(coinKey, last);
    frame->setCoinKey(coinKey);
    idle();
}

void OrderWindowFixture::openWindow() {
    window = new SpotOrderTradeWnd("frame0");
    hwnd = window->Create(nullptr, L"SpotOrderTradeWnd", 0x96C80000, 0, 100, 100, 272, 336);
    ShowWindow(hwnd, SW_SHOW);
    idle();
}

UISpotOrderTrade* OrderWindowFixture::page() const { return window ? window->getCurrentPage() : nullptr; }

CControlUI* OrderWindowFixture::find(const wchar_t* name) const {
    // Panels of several kinds share control names: the shown panel's come first.
    if (UISpotOrderTrade* p = page()) {
        if (UISpotOrderTradeEdit* panel = p->getCurrentPanel())
            if (CControlUI* c = panel->FindSubControl(name)) return c;
        if (CControlUI* c = p->FindSubControl(name)) return c;
    }
    // Searches the whole window, so a name absent from the shown page can turn up on another one.
    return window ? window->GetPaintManager()->FindControl(name) : nullptr;
}

CEditUI* OrderWindowFixture::edit(const wchar_t* name) const { return dynamic_cast<CEditUI*>(find(name)); }

std::wstring OrderWindowFixture::text(const wchar_t* name) const {
    CControlUI* c = find(name);
    // The marker tells a missing control from one whose text is empty.
    return c ? c->GetText() : L"<none>";
}

bool OrderWindowFixture::shown(const wchar_t* name) const {
    CControlUI* c = find(name);
    return c && c->IsVisible();
}

void OrderWindowFixture::selectTab(bool buy) {
    click(hwnd, window->GetPaintManager()->FindControl(buy ? L"tab_buy" : L"tab_sell"));
    idle();
}

void OrderWindowFixture::chooseKind(const wchar_t* item) { pick(find(L"type"), item); }

void OrderWindowFixture::type(const wchar_t* name, const std::wstring& text) {
    CControlUI* c = find(name);
    // Checked here because click's own assertion would not stop typeInto, and the text would go to
    // whichever control has the focus.
    ASSERT_NE(c, nullptr);
    typeInto(hwnd, c, text);
}

void OrderWindowFixture::trade() { click(hwnd, find(L"btn_trade")); }

void OrderWindowFixture::tradeAndWait() {
    // The answer may come while the click is still being handled, so the order is followed
    // through the page's messages rather than through the task it holds.
    auto editor = page()->getCurrentPanel()->getEditor();
    bool sending = false;
    // Remembers that the progress text appeared, since the answer may have replaced it by the time
    // trade() returns. The literal must match the editor's wording exactly, or a started order is
    // reported as not started.
    OS::Subscription watching = editor->listeners.subscribe([&](const NData::SpotOrderEditorBase::EEditorType& code) {
        if (code == NData::SpotOrderEditorBase::ERROR_TEXT && editor->getErrorText() == L"正在下单...") sending = true;
    });
    trade();
    ASSERT_TRUE(sending) << "the click started no order: " << Util::wideToAnsi(text(L"lab_alert"))
                         << (find(L"btn_trade")->IsEnabled() ? "" : " (the button is off)");
    // Already true if the answer came during the click.
    Testing::pumpUntil([&] { return !editor->submitting; });
    idle();
}

std::vector<std::string> OrderWindowFixture::bodies(const std::string& path) {
    std::vector<std::string> out;
    for (const auto& r : received(path)) out.push_back(r.body);
    return out;
}

std::string OrderWindowFixture::tradeBody(const std::string& symbol, const std::string& type,
                                          const std::string& password, const std::string& rest) {
    // The result is compared as one string, so the order of fields and the repeated isClient
    // count. The rest is appended unencoded and needs its own leading "&", as in "&price=4000".
    return "isClient=5&symbol=" + Util::urlEncode(symbol) + "&type=" + Util::urlEncode(type) +
           "&isClient=5&tradePwd=" + Util::urlEncode(password) + rest;
}

}  // namespace EntryTest
