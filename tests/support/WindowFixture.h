#pragma once
// Windows for the tests: one class whose procedure records what it gets, and a fixture that
// destroys whatever a test left open.

#include "platform/win32/WindowHost.h"
#include "tests/support/LoopFixture.h"

#include <functional>
#include <string>
#include <vector>

struct Got {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

class WindowTest : public LoopTest {
protected:
    static std::vector<Got>& got();
    // Optional per-message reaction (return true to answer with `answer` instead of the default).
    static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>& react();
    static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l);

    void SetUp() override;
    void TearDown() override;

    HWND make(DWORD style, int x, int y, int w, int h, HWND parent = nullptr, DWORD exStyle = 0,
              const wchar_t* cls = L"TestWnd");
    // The recorded messages of one window, only those in `only` when given.
    std::vector<UINT> messagesOf(HWND h, std::vector<UINT> only = {});
    std::vector<std::pair<HWND, UINT>> sequence(std::vector<UINT> only);
};
