/*
 * Drives the lending windows from a test as a user would, against a simulated exchange and a
 * headless display. SetUp creates the frame and host window the tests build on, so it comes before
 * the other helpers. Account helpers set the exchange's state and then run real tasks; input
 * helpers locate a control, send the mouse or keys and let the message loop settle. Work passes
 * between the task pool and the message loop, which is why waiting for tasks is usually followed
 * by idle().
 */
#include "tests/ui/spot/lending/LendingFixture.h"

#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/TaskManager.h"
#include "model/AccountManager.h"
#include "model/FrameManager.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/dui/Clipboard.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/ListUI.h"
#include "platform/win32/Input.h"
#include "platform/win32/MessageLoopClock.h"
#include "spot/BorrowAccountManager.h"
#include "tasks/BorrowTasks.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "ui/spot/LoanSelections.h"
#include "ui/spot/UIBorrowListBase.h"

namespace LendingTest {

void LendingFixture::SetUp() {
    TaskFixture::SetUp();
    // The selection lives for the process: each test starts on cash.
    getLoanCurrencySelection()->select(LoanCurrencySelection::kCash);
    frame = NData::FrameManager::getInstance()->getFrame("frame0");
    frame->setCoinKey("cn.BTC");
    host = new HostWindow;
    host->Create(nullptr, L"LendingTestHost", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1200, 760);
    idle();
}

// The idle handler goes first, because one left by runSteps refers to that call's locals and must
// not run in the loops below. Controls are counted last, after the host window is destroyed and
// the loop has run again, so that those released on the way do not count as leaks.
void LendingFixture::TearDown() {
    Platform::TestLoop::setIdleHandler(nullptr);
    if (::IsWindow(host->GetHWND())) ::DestroyWindow(host->GetHWND());
    idle();
    TaskFixture::TearDown();
    idle();
    EXPECT_EQ(CControlUI::LiveCount(), 0) << "controls leaked";
}

// The exchange is told the user and site before the login, so the login and the loads it starts
// already meet that state. The values are pasted into the JSON unescaped and must contain no
// quotes or backslashes.
AccountPtr LendingFixture::loginCurrent(const std::string& site, const std::string& name, const std::string& userId) {
    Testing::SimEnvironment::sim().control("rest/state", R"({"userId":")" + userId + R"(","site":")" + site + "\"}");
    AccountPtr account = login(site, name, userId);
    NData::AccountManager::getInstance()->setCurrentAccount(account);
    waitForTasks();
    idle();
    return account;
}

// Borrows through the task itself, without a window, at the fixed rate 0.1. userId must be the
// user of the account, since the loan is looked up under it.
std::string LendingFixture::placeBorrow(const AccountPtr& account, const std::string& symbol, const std::string& amount,
                                        const std::string& userId) {
    API::BorrowSubmitParam p;
    p.site = account->getFirstNamePart();
    p.symbol = symbol;
    p.amount = amount;
    p.rate = "0.1";
    auto task = std::make_shared<TASK::BorrowSubmitTask>(p, account);
    run(task);
    EXPECT_EQ(task->getState(), OS::TASK_SUCCEEDED);
    waitForTasks();
    rapidjson::Document d;
    const std::string state = Testing::SimEnvironment::sim().control("lending/state", R"({"userId":")" + userId + "\"}");
    d.Parse(state.c_str());
    std::string id;
    // Each pass overwrites id, so the last loan listed is the one returned; with no loans it stays
    // empty.
    for (const auto& loan : d["loans"].GetArray()) id = std::to_string(loan["id"].GetInt());
    return id;
}

// The id goes in without quotes, as a JSON number, so it must be digits such as those placeBorrow
// returns.
void LendingFixture::lend(const std::string& userId, const std::string& id) {
    Testing::SimEnvironment::sim().control("lending/lend", R"({"userId":")" + userId + R"(","id":)" + id + "}");
}

void LendingFixture::idle() { Platform::TestLoop::runUntilIdle(); }
void LendingFixture::advance(unsigned ms) { Platform::TestLoop::advance(ms); }
void LendingFixture::waitUntil(const std::function<bool()>& done) { Testing::pumpUntil(done); }

void LendingFixture::waitForTasks() {
    Testing::pumpUntil([] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); });
}

CControlUI* LendingFixture::find(OWindowImplBase* window, const wchar_t* name) {
    return window ? window->GetPaintManager()->FindControl(name) : nullptr;
}

std::wstring LendingFixture::textOf(OWindowImplBase* window, const wchar_t* name) {
    CControlUI* c = find(window, name);
    // The marker tells a missing control apart from one whose text is empty.
    return c ? std::wstring(c->GetText()) : L"<none>";
}

// The layout is brought up to date first, so that the centre is taken from the control's current
// place: edges 10 and 50 give 30. The loop is not run afterwards, which lets a step of runSteps
// press a button inside a modal loop; click() adds that run.
void LendingFixture::press(OWindowImplBase* window, CControlUI* control) {
    ASSERT_NE(control, nullptr);
    window->GetPaintManager()->UpdateLayout();
    const RECT& rc = control->GetPos();
    Platform::Headless::click(window->GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

void LendingFixture::click(OWindowImplBase* window, CControlUI* control) {
    press(window, control);
    idle();
}

void LendingFixture::hover(OWindowImplBase* window, CControlUI* control) {
    ASSERT_NE(control, nullptr);
    window->GetPaintManager()->UpdateLayout();
    const RECT& rc = control->GetPos();
    Platform::Headless::mouseMove(window->GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    idle();
}

void LendingFixture::typeInto(OWindowImplBase* window, CControlUI* edit, const std::wstring& text) {
    ASSERT_NE(edit, nullptr);
    // Cleared first, so the typed text replaces the old one: 150 typed over 100 gives 150.
    edit->SetText(L"");
    click(window, edit);
    Platform::Headless::typeText(text);
    idle();
}

// Pastes with Ctrl+V but leaves the loop unrun, so a test can look at the moment before it
// settles; pasteInto() runs it. The clipboard keeps the text afterwards.
void LendingFixture::pasteKeys(OWindowImplBase* window, CControlUI* edit, const std::wstring& text) {
    ASSERT_NE(edit, nullptr);
    edit->SetText(L"");
    press(window, edit);
    Dui::Clipboard::setText(text.c_str());
    Platform::Headless::pressKey('V', Platform::Headless::Control);
}

void LendingFixture::pasteInto(OWindowImplBase* window, CControlUI* edit, const std::wstring& text) {
    pasteKeys(window, edit, text);
    idle();
}

void LendingFixture::pressKey(UINT vk) {
    Platform::Headless::pressKey(vk);
    idle();
}

// Runs the steps in order from the loop's idle handler, so they also proceed while a modal loop
// holds the test. One idle call starts at most one step, and only when its ready() is true.
void LendingFixture::runSteps(std::vector<Step> steps) {
    size_t next = 0;
    // A step that never becomes ready would hold the test inside a modal loop, where no wait
    // of the test's own can end it: it ends the run at once, naming the step.
    constexpr auto kStepPatience = std::chrono::seconds(30);
    auto stepSince = std::chrono::steady_clock::now();
    Platform::TestLoop::setIdleHandler([&] {
        if (next >= steps.size()) return false;
        if (steps[next].ready()) {
            // next moves on before act() is entered. If act() opens a modal loop, the handler is
            // called again from inside it and must find the following step, not repeat this one.
            steps[next++].act();
            stepSince = std::chrono::steady_clock::now();
            // Something for the loop to retrieve, so that a loop waiting in GetMessage (the
            // outer one included) looks at its own condition again.
            ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
            return true;
        }
        if (std::chrono::steady_clock::now() - stepSince > kStepPatience) {
            std::fprintf(stderr, "step %zu of %zu was not ready within %lld s\n", next + 1, steps.size(),
                         static_cast<long long>(kStepPatience.count()));
            // abort() need not flush open streams, so the message is pushed out first.
            std::fflush(stderr);
            std::abort();
        }
        // Not yet: the loop waits for what the pool posts, and asks again shortly.
        return false;
    });
    // The handler uses steps and next by reference, so this call stays until the last step was
    // taken and then removes the handler.
    waitUntil([&] { return next == steps.size(); });
    Platform::TestLoop::setIdleHandler(nullptr);
    idle();
}

std::vector<std::string> LendingFixture::bodies(const std::string& path) {
    std::vector<std::string> out;
    for (const auto& r : received(path)) out.push_back(r.body);
    return out;
}

int LendingFixture::rowCount(UIBorrowListBase* page) {
    CListUI* list = page->getList();
    // A page showing an information text counts as having no rows, whatever its list holds.
    if (!list || !page->getInfoText().empty()) return 0;
    return list->GetCount();
}

std::vector<std::wstring> LendingFixture::column(UIBorrowListBase* page, const wchar_t* cell) {
    std::vector<std::wstring> out;
    for (int i = 0; i < rowCount(page); ++i) {
        CControlUI* c = page->cell(i, cell);
        // A missing cell still adds an entry, so the index in the result stays the row number.
        out.push_back(c ? std::wstring(c->GetText()) : L"<none>");
    }
    return out;
}

}  // namespace LendingTest
