#pragma once
// The fixtures of the spot order entry suite: the data layer the order pages read (coins,
// tickers, frame "frame0", accounts and their settings, spot balances loaded from the
// loopback exchange), windows on the headless display and virtual time with input routed
// as real input, a host window for one entry panel, and the spot order window itself.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/OWindowImplBase.h"
#include "model/Frame.h"
#include "platform/dui/UIlib.h"
#include "tests/support/TaskTestSupport.h"
#include "ui/spot/UISpotOrderTradeEdit.h"

class SpotOrderTradeWnd;
class UISpotOrderTrade;

namespace EntryTest {

// Makes the singletons the pages read and the frame "frame0", installs the spot balance
// loader, points the window library at the packed skin and runs the loop on virtual time.
class EntryEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
};

// Input as the user gives it, then the loop run until idle.
void idle();
POINT centerOf(HWND hwnd, CControlUI* control);
void click(HWND hwnd, CControlUI* control);
// Clicks into the edit (typing mode) and types the text character by character.
void typeInto(HWND hwnd, CControlUI* edit, const std::wstring& text);
void typeText(const std::wstring& text);
void key(UINT vk, wchar_t ch = 0);
// Ctrl+V of the text into the edit that is being typed in.
void paste(const std::wstring& text);
// Selects a combo item by name as a user's pick does ("itemselect" goes out).
void pick(CControlUI* combo, const wchar_t* item);

// An account of the sim's user `userId` logged in with a session of the loopback exchange,
// made current, allowed strategy orders (here and by the exchange's own word, which the
// page refreshes after each order), with its balances loaded. The caller logs it out.
std::shared_ptr<Velmor::NData::Account> logInTrader(const std::string& site, const std::string& name,
                                                   const std::string& userId = "100001");

// Makes the exchange's book of the coin ("cn.BTC") stand at `price` for every order it matches,
// now and while resting, so that what rests and what fills does not depend on the hour the
// suite runs at (the live market wanders through the prices the tests type). A reset of the
// sim lets it move again.
void pinExchangePrice(const std::string& coinKey, double price);

// A window holding one entry panel, passing its notifications on as a page does.
class PanelHost : public OWindowImplBase {
public:
    using Factory = std::function<UISpotOrderTradeEdit*(WindowImplBase*, CPaintManagerUI*)>;
    explicit PanelHost(Factory make) : make_(std::move(make)) {}

    HWND open();
    UISpotOrderTradeEdit* panel() const { return panel_; }
    template <class T>
    T* get(const wchar_t* name) {
        return dynamic_cast<T*>(m_PaintManager.FindControl(name));
    }
    CEditUI* edit(const wchar_t* name) { return get<CEditUI>(name); }
    bool visible(const wchar_t* name);
    LPCTSTR GetWindowClassName() const override { return L"VelmorEntryPanelHost"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;

protected:
    CDuiString GetSkinFile() override;

private:
    Factory make_;
    UISpotOrderTradeEdit* panel_ = nullptr;
};

// Destroys every window and lets go of every key and the pointer.
void closeWindows();

// Windows of a test are destroyed at its end; no window or control may outlive it.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A panel of type T in a host window, built and shown.
template <class T>
PanelHost* openPanel() {
    auto* host = new PanelHost([](WindowImplBase* owner, CPaintManagerUI* pm) { return new T(owner, pm); });
    host->open();
    return host;
}

// The spot order window of frame0 against the loopback exchange with logged-in accounts.
class OrderWindowFixture : public TaskTest::TaskFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs the account in (the sim's user `userId`), makes it current, allows strategy orders
    // and lets its balances arrive.
    std::shared_ptr<Velmor::NData::Account> trader(const std::string& site, const std::string& name,
                                                   const std::string& userId = "100001");
    // Puts the frame on a coin ("cn.BTC"), with that ticker's last price, and pins the
    // exchange's book there.
    void showCoin(const std::string& coinKey, double last);
    // Opens the window and shows it; the page of the selected tab is shown one turn later.
    void openWindow();
    UISpotOrderTrade* page() const;
    // A control of the window by name (the shown page's controls come first).
    CControlUI* find(const wchar_t* name) const;
    CEditUI* edit(const wchar_t* name) const;
    std::wstring text(const wchar_t* name) const;
    bool shown(const wchar_t* name) const;
    void selectTab(bool buy);
    void chooseKind(const wchar_t* item);
    void type(const wchar_t* edit, const std::wstring& text);
    // Clicks the trade button and runs the loop until the order task has ended.
    void trade();
    void tradeAndWait();
    // The bodies the exchange received for a path, in order.
    std::vector<std::string> bodies(const std::string& path);
    // The request text the exchange saw for trade_v2 with the given fields after the
    // fixed head ("isClient=5&symbol=...&type=...&isClient=5&tradePwd=...").
    static std::string tradeBody(const std::string& symbol, const std::string& type, const std::string& password,
                                 const std::string& rest);

    SpotOrderTradeWnd* window = nullptr;
    HWND hwnd = nullptr;
    std::shared_ptr<Velmor::NData::Frame> frame;
};

}  // namespace EntryTest
