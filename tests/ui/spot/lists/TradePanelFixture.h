#pragma once
// The fixture of the trade panel's window tests: logged-in accounts of the loopback exchange
// (the task suites' way), the main window's frame on a coin, a top-level host window the panes
// are children of, and reading what their rows show.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/controls/OWindowImplBase.h"
#include "model/AccountManager.h"
#include "model/Frame.h"
#include "model/FrameManager.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/dui/UITestSupport.h"
#include "platform/win32/MessageLoopClock.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/TaskTestSupport.h"
#include "ui/spot/OrderKindSelection.h"
#include "ui/spot/OrderListRows.h"

namespace TradePanelTest {

using namespace Velmor;

// A plain top-level window the panes of a test live in.
class HostWindow : public OWindowImplBase {
protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorTradePanelTestHost"; }
    CDuiString GetSkinFile() override { return L"empty.xml"; }
};

class TradePanelFixture : public TaskTest::TaskFixture {
protected:
    static constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

    void SetUp() override {
        TaskFixture::SetUp();
        getOrderKindSelection()->selectKind(ORDER_KIND_LIMIT);
        frame = NData::FrameManager::getInstance()->getFrame("frame0");
        frame->setCoinKey("cn.BTC");
        host = new HostWindow;
        host->Create(nullptr, L"TradePanelTestHost", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1200, 500);
        idle();
    }
    void TearDown() override {
        if (::IsWindow(host->GetHWND())) ::DestroyWindow(host->GetHWND());
        idle();
        // Nothing of this test may still be on its way when the next one starts.
        waitIdle();
        TaskFixture::TearDown();
        waitIdle();
        idle();
        EXPECT_EQ(CControlUI::LiveCount(), 0) << "controls leaked";
    }

    // Makes a pane a child window of the host, filling it.
    template <typename Pane>
    Pane* open(Pane* pane, const wchar_t* windowName, int width = 1100, int height = 400) {
        pane->Create(host->GetHWND(), windowName, kChild, 0, 0, 0, width, height);
        idle();
        return pane;
    }

    // An account of the site logged in with the sim user's session, made current (its push
    // connection opens).
    std::shared_ptr<NData::Account> loginCurrent(const std::string& site, const std::string& name,
                                                 const std::string& userId = "100001") {
        auto account = login(site, name, userId);
        NData::AccountManager::getInstance()->setCurrentAccount(account);
        return account;
    }
    // Runs the loop until done() holds; fails the test after `ms` of wall time (the sim and
    // the pool threads answer in their own time, so this polls rather than blocks).
    static bool waitUntil(const std::function<bool()>& done, int ms = 20000, const char* file = __builtin_FILE(),
                          int line = __builtin_LINE()) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE_AT(file, line) << "the condition never held";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    static void pumpUntil(const std::function<bool()>& done, const char* file = __builtin_FILE(),
                          int line = __builtin_LINE()) {
        waitUntil(done, 20000, file, line);
    }

    // Runs the loop until every task has ended and gone: the requests they made were answered.
    static void waitIdle(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        waitUntil([] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); }, 20000, file, line);
    }

    // Waits until the sim's push side has `count` subscribers of a channel.
    static void waitForChannel(const std::string& channel, int count = 1) {
        const std::string ask = "{\"channel\":\"" + channel + "\",\"subscribers\":" + std::to_string(count) +
                                ",\"timeoutMs\":1}";
        waitUntil([&] {
            try {
                Testing::SimEnvironment::sim().control("push/wait", ask);
                return true;
            } catch (const std::exception&) {
                return false;
            }
        });
    }
    // The next answer of a path waits until released (a test acts while the request is surely
    // on its way); release() lets it go once the request has arrived.
    static void hold(const std::string& path, const std::string& name) {
        Testing::script(path, "{\"hold\":\"" + name + "\"}");
    }
    static void release(const std::string& name) {
        waitUntil([&] { return Testing::release(name) > 0; });
    }

    static void idle() { Platform::TestLoop::runUntilIdle(); }
    // Moves the loop's clock on (the lists' reloads and reverts run on it).
    static void advance(unsigned ms) { Platform::TestLoop::advance(ms); }

    // What a row's cell shows; "<none>" for a row or cell the list does not have.
    static std::wstring text(OrderListRows& rows, int row, const wchar_t* cell) {
        CControlUI* c = rows.cell(row, cell);
        return c ? c->GetText() : L"<none>";
    }
    static DWORD colour(OrderListRows& rows, int row, const wchar_t* cell) {
        auto* label = dynamic_cast<CLabelUI*>(rows.cell(row, cell));
        return label ? label->GetTextColor() : 0;
    }
    // Every shown row's cell, top to bottom.
    static std::vector<std::wstring> column(OrderListRows& rows, const wchar_t* cell) {
        std::vector<std::wstring> out;
        for (int i = 0; i < rows.shownRows(); ++i) out.push_back(text(rows, i, cell));
        return out;
    }
    // Presses a control of a pane with the mouse.
    static void click(OWindowImplBase* window, CControlUI* control) {
        ASSERT_NE(control, nullptr);
        window->GetPaintManager()->UpdateLayout();
        const RECT& rc = control->GetPos();
        Platform::Headless::click(window->GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        idle();
    }
    static int requestsTo(const std::string& path, const std::string& bodyPart = "") {
        int n = 0;
        for (const auto& r : received(path))
            if (bodyPart.empty() || r.body.find(bodyPart) != std::string::npos || r.query.find(bodyPart) != std::string::npos)
                ++n;
        return n;
    }

    std::shared_ptr<NData::Frame> frame;
    HostWindow* host = nullptr;
};

}  // namespace TradePanelTest
