/*
 * Keeps one record of the messages that reach the test windows and lets a test answer them itself.
 * The window procedure is a static callback, so the record and the reaction are function-local
 * statics shared by the whole process; SetUp empties both before a test, and messagesOf and
 * sequence read the record in order of arrival.
 */
#include "tests/support/WindowFixture.h"

#include "platform/win32/Input.h"

#include <algorithm>

std::vector<Got>& WindowTest::got() {
    static std::vector<Got> g;
    return g;
}

std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>& WindowTest::react() {
    static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> r;
    return r;
}

LRESULT CALLBACK WindowTest::proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    got().push_back(Got{h, m, w, l});
    LRESULT answer = 0;
    // The message is recorded first, so messages sent from inside the reaction or the default
    // procedure come after it in the record.
    if (react() && react()(h, m, w, l, &answer)) return answer;
    return DefWindowProcW(h, m, w, l);
}

void WindowTest::SetUp() {
    LoopTest::SetUp();
    got().clear();
    react() = nullptr;
    for (const wchar_t* name : {L"TestWnd", L"TestDblWnd"}) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = proc;
        wc.lpszClassName = name;
        wc.style = std::wstring(name) == L"TestDblWnd" ? CS_DBLCLKS : 0;
        RegisterClassExW(&wc);
    }
}

void WindowTest::TearDown() {
    // Dropped before the windows go: destroying them sends messages through proc, and a reaction
    // may refer to locals of the finished test.
    react() = nullptr;
    for (HWND h : Velmor::Platform::topLevelWindows()) DestroyWindow(h);
    Velmor::Platform::Input::pointerLeft();
    for (UINT vk = 0; vk < 256; ++vk)
        if (Velmor::Platform::Input::isKeyDown(vk)) Velmor::Platform::Input::key(vk, false);
    LoopTest::TearDown();
    EXPECT_EQ(Velmor::Platform::liveWindowCount(), 0);
}

HWND WindowTest::make(DWORD style, int x, int y, int w, int h, HWND parent, DWORD exStyle, const wchar_t* cls) {
    HWND r = CreateWindowExW(exStyle, cls, L"t", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
    EXPECT_NE(r, nullptr);
    return r;
}

std::vector<UINT> WindowTest::messagesOf(HWND h, std::vector<UINT> only) {
    std::vector<UINT> out;
    for (const Got& g : got())
        if (g.hwnd == h && (only.empty() || std::find(only.begin(), only.end(), g.msg) != only.end()))
            out.push_back(g.msg);
    return out;
}

// Unlike in messagesOf, an empty list selects nothing here.
std::vector<std::pair<HWND, UINT>> WindowTest::sequence(std::vector<UINT> only) {
    std::vector<std::pair<HWND, UINT>> out;
    for (const Got& g : got())
        if (std::find(only.begin(), only.end(), g.msg) != only.end()) out.emplace_back(g.hwnd, g.msg);
    return out;
}
