#pragma once
// The fixture of the futures window suites: a logged-in test account of the loopback exchange
// as the current account, its futures settings, the contracts of both coins with prices and
// limits, the main frame on a BTC contract, and what a test does with a window (type into an
// edit, click a control, find a control of a list row) on the headless display.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include "core/TaskManager.h"
#include "futures/FuturesAccountManager.h"
#include "futures/FuturesPositionManager.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/AccountSettingsManager.h"
#include "model/CoinList.h"
#include "model/FrameManager.h"
#include "model/FuturesCoinSymbol.h"
#include "model/Ticker.h"
#include "model/TickerList.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/dui/Clipboard.h"
#include "platform/dui/UIlib.h"
#include "platform/dui/UITestSupport.h"
#include "platform/win32/Input.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/WindowHost.h"
#include "store/PropertyManager.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/TaskTestSupport.h"

namespace FuturesUiTest {

using namespace Velmor;

// Contracts of the "com" site the exchange lists at its held moment (their code is the four
// characters after the first four).
inline const char* const kBtcWeek = Testing::HeldContracts::kBtcThisWeek;  // com.BTC1218
inline const char* const kBtcNext = Testing::HeldContracts::kBtcNextWeek;  // com.BTC1225
inline const char* const kLtcWeek = Testing::HeldContracts::kLtcThisWeek;  // com.LTC1218
inline const char* const kBtcWeekKey = "com.BTC1218";
inline const char* const kLtcWeekKey = "com.LTC1218";

inline NData::FuturesCoinSymbol contracts(std::initializer_list<std::pair<const char*, const char*>> items) {
    NData::FuturesCoinSymbol list;
    for (const auto& it : items) {
        NData::FuturesCoinSymbolItem item;
        EXPECT_TRUE(item.assign(it.first, it.second));
        list.add(item);
    }
    return list;
}

class FuturesUiFixture : public TaskTest::TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        Platform::MessageLoopClock::useVirtualTime(1000000);
        NData::CoinList& coins = *NData::CoinList::getInstance();
        coins.updateBtcFuturesContracts(contracts({{kBtcWeek, "this_week"}, {kBtcNext, "next_week"}}));
        coins.updateLtcFuturesContracts(contracts({{kLtcWeek, "this_week"}}));
        setTicker(kBtcWeekKey, 400, 420, 380);
        setTicker(kBtcNext, 400, 420, 380);
        setTicker(kLtcWeekKey, 4, 4.2, 3.8);
        NData::PropertyManager& settings = *NData::PropertyManager::getInstance();
        settings.setInt64("showCurrencyType", 0);
        settings.setInt64("showContractType", 0);
        frame()->setCoinKey(kBtcWeekKey);
    }
    void TearDown() override {
        for (HWND h : Platform::topLevelWindows()) ::DestroyWindow(h);
        Platform::TestLoop::runUntilIdle();
        waitIdle();
        TaskFixture::TearDown();
        Platform::TestLoop::runUntilIdle();
    }

    // The exchange's market stands still at the moment its contracts above are listed, whatever
    // the day the suite runs on: an order on them is taken, and its book and prices are the
    // same from one request to the next.
    const Testing::HeldMarket held;

    static std::shared_ptr<NData::Frame> frame() { return NData::FrameManager::getInstance()->getFrame("frame0"); }

    // A logged-in account of the sim's user, current, allowed to trade futures and trail
    // orders, with its futures account and positions loaded.
    // Each test has an account of its own (one per user of the sim), named after the test
    // unless a name is given: the models keep what earlier tests loaded.
    std::shared_ptr<NData::Account> trader(const std::string& userId = "100001", std::string name = "") {
        if (name.empty()) name = std::string("futures-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        if (userId != "100001") name += "-" + userId;
        auto account = login("com", name, userId);
        NData::AccountSettingsManager& settings = *NData::AccountSettingsManager::getInstance();
        settings.setFuturesEnabled(account->getName(), true);
        settings.setSettingFlags(account->getName(), (1 << 6) | (1 << 20));
        NData::AccountManager::getInstance()->setCurrentAccount(account);
        waitIdle();
        return account;
    }

    // A ticker's last price and limits, as a push would bring them.
    static void setTicker(const std::string& key, double last, double high, double low) {
        NData::TickerList& tickers = *NData::TickerList::getInstance();
        std::shared_ptr<NData::Ticker> t = tickers.find(key);
        if (!t) return;
        t->last = last;
        t->limitHigh = high;
        t->limitLow = low;
        tickers.set(tickers.indexOf(t), t);
    }

    // Runs the loop until no task is left.
    static void waitIdle() {
        waitUntil([] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); });
        Platform::TestLoop::runUntilIdle();
    }

    // Runs the loop until done() holds; fails the test after `ms` of wall time. It polls
    // rather than blocks: a push that never comes, or an answer the sim holds back, posts
    // nothing that would wake a blocked loop.
    static bool waitUntil(const std::function<bool()>& done, int ms = 20000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the condition never held";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Waits until the account's push connection listens on a channel: what the sim pushes
    // before that is lost to the test. With a user named, only that account's links count: a
    // link of an account logged in before may still be closing.
    static void waitForChannel(const std::string& channel, int subscribers = 1, const std::string& user = "") {
        const std::string ask = "{\"channel\":\"" + channel + "\",\"subscribers\":" + std::to_string(subscribers) +
                                (user.empty() ? std::string() : ",\"user\":\"" + user + "\"") + ",\"timeoutMs\":1}";
        waitUntil([&] {
            try {
                Testing::SimEnvironment::sim().control("push/wait", ask);
                return true;
            } catch (const std::exception&) {
                return false;
            }
        });
    }

    // Opens (or adds to) a position of the sim's user as a filled order would, then loads the
    // positions of its coin.
    void openPosition(const std::shared_ptr<NData::Account>& account, const std::string& contractId, int symbol,
                      int side, int amount, double price, int leverRate = 10, const std::string& userId = "100001") {
        Testing::SimEnvironment::sim().control(
            "futures/position", "{\"userId\":\"" + userId + "\",\"contractId\":\"" + contractId +
                                    "\",\"symbol\":" + std::to_string(symbol) + ",\"side\":" + std::to_string(side) +
                                    ",\"amount\":" + std::to_string(amount) + ",\"price\":" + std::to_string(price) +
                                    ",\"leverRate\":" + std::to_string(leverRate) + "}");
        NData::FuturesPositionManager::getInstance()->requestPositions(symbol == 0 ? "BTC" : "LTC", account);
        NData::FuturesAccountManager::getInstance()->requestFuturesAccount(account);
        waitIdle();
    }

    static std::string percentDecoded(const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size()) {
                out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
                i += 2;
            } else {
                out.push_back(text[i] == '+' ? ' ' : text[i]);
            }
        }
        return out;
    }
    // The price the sim values a coin's contracts at now ("btc" or "ltc").
    static double simPrice(const char* coin) {
        rapidjson::Document d;
        d.Parse(Testing::SimEnvironment::sim().control("futures/state", R"({"userId":"100001"})").c_str());
        if (!d.IsObject() || !d.HasMember("figures")) return 0;
        const rapidjson::Value& f = d["figures"][coin];
        return f.HasMember("price") && f["price"].IsNumber() ? f["price"].GetDouble() : 0;
    }

    // The fields of a form body ("a=1&b=2"), decoded.
    static std::map<std::string, std::string> form(const std::string& body) {
        std::map<std::string, std::string> out;
        size_t start = 0;
        while (start <= body.size()) {
            size_t end = body.find('&', start);
            if (end == std::string::npos) end = body.size();
            const std::string pair = body.substr(start, end - start);
            const size_t eq = pair.find('=');
            if (eq != std::string::npos) out[pair.substr(0, eq)] = percentDecoded(pair.substr(eq + 1));
            start = end + 1;
        }
        return out;
    }
    // The last request of a path as its fields (query and body together).
    static std::map<std::string, std::string> lastFields(const std::string& path) {
        const auto got = received(path);
        if (got.empty()) return {};
        auto fields = form(got.back().query);
        for (const auto& f : form(got.back().body)) fields[f.first] = f.second;
        return fields;
    }

    // ---- input on the headless display ----

    static POINT centreOf(CControlUI* c) {
        const RECT& rc = c->GetPos();
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    static void click(HWND h, CControlUI* c) {
        ASSERT_NE(c, nullptr);
        const POINT p = centreOf(c);
        Platform::Headless::click(h, p.x, p.y);
        Platform::TestLoop::runUntilIdle();
    }
    // Selects what the edit holds and types the text over it, as a user would.
    static void typeInto(HWND h, CEditUI* edit, const std::wstring& text) {
        ASSERT_NE(edit, nullptr);
        click(h, edit);
        Platform::Headless::pressKey('A', Platform::Headless::Control);
        Platform::Headless::pressKey(VK_BACK);
        if (!text.empty()) Platform::Headless::typeText(text);
        Platform::TestLoop::runUntilIdle();
    }
    // Selects what the edit holds and pastes the text over it (Ctrl+V).
    static void pasteInto(HWND h, CEditUI* edit, const std::wstring& text) {
        typeInto(h, edit, L"");
        Dui::Clipboard::setText(text.c_str());
        Platform::Headless::pressKey('V', Platform::Headless::Control);
        Platform::TestLoop::runUntilIdle();
    }
    // Does what opens a modal window (its loop runs inside), checks the modal window once it
    // waits for input, and closes it. False when no such window came.
    template <typename Open, typename Check>
    static bool whileModal(const wchar_t* windowClass, Open open, Check check) {
        bool seen = false;
        Platform::TestLoop::setIdleHandler([&]() -> bool {
            HWND modal = Platform::Headless::findWindow(windowClass);
            if (seen || !modal) return false;
            seen = true;
            check(modal);
            ::PostMessageW(modal, WM_CLOSE, IDCANCEL, 0);
            return true;
        });
        open();
        Platform::TestLoop::runUntilIdle();
        Platform::TestLoop::setIdleHandler(nullptr);
        return seen;
    }
    template <typename T = CControlUI>
    static T* find(HWND h, const wchar_t* name) {
        return dynamic_cast<T*>(Dui::findControl(h, name));
    }
};

}  // namespace FuturesUiTest
