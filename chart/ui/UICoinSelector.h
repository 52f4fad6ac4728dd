#pragma once
// The coin selector: a small topmost popup listing every coin of the coin list, the frame's
// own coin selected. Choosing one shows it in the frame. A HoverPopup, it never takes the
// keyboard; it closes on any click in it or elsewhere in the program, on Esc, and when the
// mouse leaves it.
//
// Ownership: made with `new` and handed to popup(); deletes itself after its final message.
// It subscribes to nothing.
// Threading: UI thread only.

#include <string>

#include "chart/ui/ChartWindowBase.h"
#include "chart/ui/HoverPopup.h"
#include "model/FrameNamedObject.h"

class UICoinSelector : public ChartWindowBase, public Velmor::NData::FrameNamedObject {
public:
    static constexpr int kWidth = 160;
    static constexpr int kRowHeight = 25;
    static constexpr int kHeaderHeight = 30;

    // Creates the selector owned by `owner`, moves it to (x, y) at its size (160 x 25 per
    // coin + 30) and shows it, the keyboard staying where it is. While `owner` already has one
    // open, the new one is dropped: the pointer's hover and a click on the same button both ask
    // for it, and the list that is up stays the one.
    static void popup(HWND owner, UICoinSelector* selector, int x, int y);

    explicit UICoinSelector(const std::string& frameName);

protected:
    void OnFinalMessage(HWND hWnd) override;
    ~UICoinSelector() override;
    LPCTSTR GetWindowClassName() const override { return L"VQUICoinSelector"; }
    CDuiString GetSkinFile() override { return L"klineDataSelector.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

private:
    HoverPopup hoverPopup;
};
