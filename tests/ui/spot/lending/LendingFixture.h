#pragma once
// The fixture of the lending window tests: logged-in accounts of the loopback exchange made
// current (the task suites' way), the main window's frame on a spot coin, a top-level host
// window that owns the windows a test opens, input routed as real input, and the exchange's
// record of what it received. Modal windows are driven by steps that run inside their loop.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/OWindowImplBase.h"
#include "model/Frame.h"
#include "platform/dui/UIlib.h"
#include "tests/support/TaskTestSupport.h"

class UIBorrowListBase;

namespace LendingTest {

using namespace Velmor;
using AccountPtr = std::shared_ptr<NData::Account>;

// A plain top-level window the windows of a test are owned by.
class HostWindow : public OWindowImplBase {
protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorLendingTestHost"; }
    CDuiString GetSkinFile() override { return L"empty.xml"; }
};

class LendingFixture : public TaskTest::TaskFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // An account of the site logged in with a session of the sim's user, whose cash the sim
    // keeps in that site's currency; made current, with its borrowing figures loaded.
    AccountPtr loginCurrent(const std::string& site, const std::string& name, const std::string& userId = "100001");
    // A borrow placed the way the borrow window places it (its task), and its id.
    std::string placeBorrow(const AccountPtr& account, const std::string& symbol, const std::string& amount,
                            const std::string& userId = "100001");
    // The exchange lends a waiting borrow in full.
    static void lend(const std::string& userId, const std::string& id);

    static void idle();
    static void advance(unsigned ms);
    // Runs the loop until the condition holds (the exchange answers in its own time).
    static void waitUntil(const std::function<bool()>& done);
    // Until every task has ended and gone.
    static void waitForTasks();

    // A control of a window by name (the first of that name).
    static CControlUI* find(OWindowImplBase* window, const wchar_t* name);
    static std::wstring textOf(OWindowImplBase* window, const wchar_t* name);
    // Presses a control with the mouse, then runs the loop.
    static void click(OWindowImplBase* window, CControlUI* control);
    // The same without running the loop (inside a modal loop's step).
    static void press(OWindowImplBase* window, CControlUI* control);
    static void hover(OWindowImplBase* window, CControlUI* control);
    // Puts the caret into the edit, empties it and types the text.
    static void typeInto(OWindowImplBase* window, CControlUI* edit, const std::wstring& text);
    // Puts the caret into the edit, empties it and pastes the text (Ctrl+V); pastes only, the
    // loop is not run (for a modal window's step).
    static void pasteInto(OWindowImplBase* window, CControlUI* edit, const std::wstring& text);
    static void pasteKeys(OWindowImplBase* window, CControlUI* edit, const std::wstring& text);
    static void pressKey(UINT vk);

    // Runs the loop, nested modal loops included, through the steps: each waits until its
    // condition holds, then acts. Ends when every step has acted and the loop is idle.
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    static void runSteps(std::vector<Step> steps);

    // The bodies the exchange received for a path, in order.
    static std::vector<std::string> bodies(const std::string& path);

    // What a list page shows: the data rows' cell texts of one cell, top to bottom (the
    // information row counts as none).
    static std::vector<std::wstring> column(UIBorrowListBase* page, const wchar_t* cell);
    static int rowCount(UIBorrowListBase* page);

    std::shared_ptr<NData::Frame> frame;
    HostWindow* host = nullptr;
};

}  // namespace LendingTest
