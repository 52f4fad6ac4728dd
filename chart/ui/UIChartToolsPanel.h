#pragma once
// The strip of sixteen buttons beside a chart with which the user chooses the pointer (plain
// or cross cursor) or the drawing tool that the next placement creates. A click sets the
// chart manager's running mode (and, for the two pointer buttons, its pointer mode); when a
// tool has been placed the chart returns to the pointer mode and says so, and the strip then
// highlights the pointer button again. The running mode is the one chart manager's, so every
// open strip sets the same mode and follows the same signal.
//
// A child window of the chart panel ("drawline.xml", 35 pixels wide); its close button hides
// it until the panel shows it again.
//
// Ownership: made with `new`; deletes itself after its final message.
// Threading: UI thread only.

#include <map>
#include <memory>
#include <string>

#include "chart/ChartSignal.h"
#include "platform/dui/UIlib.h"

class UIChartToolsPanel : public WindowImplBase, public Velmor::Chart::SignalReceiver {
public:
    struct ToolButtonColours {
        DWORD normal = 0xFF333333;
        DWORD hoverBackground = 0xFF666666;
        DWORD selectedBorder = 0xFF888888;
        DWORD selectedBackground = 0xFF222222;
    };

    UIChartToolsPanel();

    // Every button back to its normal look.
    void resetButtons();
    // The button alone in its selected look.
    void selectButton(const std::wstring& name);
    // The chart's pointer mode after a placed tool: 0 selects "dl_n", 1 "dl_cc".
    void onRunningModeChanged(int mode);

    const std::wstring& getSelectedButton() const { return selectedButton; }
    CButtonUI* getButton(const std::wstring& name) const;
    // The normal or pushed picture of a button: its icon in the strip at a 20-pixel pitch.
    static std::wstring iconImage(int imageIndex, bool pushed);

protected:
    ~UIChartToolsPanel() override;
    LPCTSTR GetWindowClassName() const override { return L"VqUIDrawLineWnd"; }
    CDuiString GetSkinFolder() override { return L"skin"; }
    CDuiString GetSkinFile() override { return L"drawline.xml"; }
    // Esc is the chart's (it ends a placement), not a reason to close the strip.
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return 0; }
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    std::map<std::wstring, int> modeOfButton;
    std::map<std::wstring, int> imageOfButton;
    std::map<std::wstring, CButtonUI*> buttons;
    std::unique_ptr<ToolButtonColours> colours;
    std::string themeName;
    std::wstring selectedButton;
};
