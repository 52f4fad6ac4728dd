#pragma once
// Windows of the window library on the headless window layer, driven on virtual time, with
// synthetic input routed as real input.

#include "platform/dui/UIlib.h"
#include "platform/dui/UITestSupport.h"
#include "platform/win32/Input.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/WindowHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A window built from a layout, recording what reaches it.
class TestWindow : public WindowImplBase, public ITranslateAccelerator {
public:
    explicit TestWindow(std::wstring skinFile, std::wstring className = L"VelmorDuiTestWnd")
        : m_skinFile(std::move(skinFile)), m_className(std::move(className)) {}

    // Creates it as a visible popup at (x, y); the layout gives the size.
    HWND open(int x = 100, int y = 100, HWND owner = nullptr, DWORD style = 0x96C80000);

    std::vector<std::wstring> notes;              // "type:sender" of every notification
    std::function<void(TNotifyUI&)> onNotify;     // runs after recording
    std::function<bool(UINT, WPARAM, LPARAM)> filter;  // true: consume
    std::function<bool(MSG*)> accelerator;             // true: consume
    std::vector<std::wstring>* order = nullptr;   // shared log of filter/accelerator calls
    bool escCloses = true;
    bool* destroyedFlag = nullptr;

    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LRESULT TranslateAccelerator(MSG* pMsg) override;
    void OnFinalMessage(HWND hWnd) override;
    CControlUI* find(LPCTSTR name) { return m_PaintManager.FindControl(name); }
    template <class T>
    T* get(LPCTSTR name) {
        return static_cast<T*>(m_PaintManager.FindControl(name));
    }

protected:
    CDuiString GetSkinFolder() override { return L"skin"; }
    CDuiString GetSkinFile() override { return m_skinFile; }
    LPCTSTR GetWindowClassName() const override { return m_className.c_str(); }
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    std::wstring m_skinFile;
    std::wstring m_className;
};

class DuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the loop until nothing is left to do.
    static void idle();
    // Screen position of the middle of a control of a window.
    static POINT centerOf(HWND hwnd, CControlUI* control, int dx = 0, int dy = 0);
    static void click(HWND hwnd, CControlUI* control, int dx = 0, int dy = 0);
    static void press(HWND hwnd, POINT screen, bool down);
    static void moveTo(POINT screen);
    static void doubleClick(HWND hwnd, CControlUI* control);
    static void key(UINT vk, wchar_t ch = 0);
    static void typeText(const std::wstring& text);
    // Sets a layout of XML text as a file of the skin folder used by the test.
    static std::wstring tempSkinFolder();
    static void writeSkinFile(const std::wstring& name, const std::string& content);
};
