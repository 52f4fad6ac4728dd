#pragma once
// Windows on the program's window base, built from layouts written by the test, on the
// headless back end and virtual time, with input routed as real input.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/controls/OWindowImplBase.h"
#include "platform/dui/UIlib.h"

// A window of the program's base whose notifications are recorded as "type:sender".
class ProbeWindow : public OWindowImplBase {
public:
    ProbeWindow(std::wstring skinFile, std::wstring className) : skinFile(std::move(skinFile)), className(std::move(className)) {}

    HWND open(HWND owner = nullptr, DWORD style = 0x96C80000);
    template <class T>
    T* get(LPCTSTR name) {
        return dynamic_cast<T*>(m_PaintManager.FindControl(name));
    }
    void Notify(TNotifyUI& msg) override;
    std::vector<std::wstring> notes;
    std::vector<TNotifyUI> notifications;
    bool* destroyed = nullptr;

protected:
    ~ProbeWindow() override;
    CDuiString GetSkinFile() override { return skinFile; }
    LPCTSTR GetWindowClassName() const override { return className.c_str(); }

private:
    std::wstring skinFile;
    std::wstring className;
};

class AppWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void idle();
    static POINT centerOf(HWND hwnd, CControlUI* control, int dx = 0, int dy = 0);
    static void press(POINT screen, bool down, bool right = false);
    static void moveTo(POINT screen);
    static void key(UINT vk, bool down);
    // Writes a layout into the test's own skin folder (used instead of the archive).
    static void writeLayout(const std::wstring& name, const std::string& xml);
};
