#pragma once
// What the main frame is given of the windows that live above the shell: the trade panel
// (account bar, order lists), the floating spot order window, the futures trade window, and
// the chart engine's windows (market panel, detached chart window, coin selector) and the
// futures display popup. The composition root (program/) fills the struct once, before the
// frame is made; an empty entry means the window does not exist in this build, and the frame
// leaves its place empty (the market stage then shows the market board).
//
// Each window factory only constructs the window object (`new`); the frame creates the
// window itself (CWindowWnd::Create) with the style its place needs (a hidden child, a hidden
// owned popup), lays it out and shows it. The detached chart window opens itself. The windows
// delete themselves after their final message, as every window of the program does.
//
// Threading: UI thread only.

#include <functional>
#include <string>

#include "platform/dui/UIlib.h"

// The trade panel as the main frame's layout sees it: its window and the height it keeps
// between layouts. The panel sets -1 to ask for the default height (200) and notifies its
// frame's layoutRequested signal when it changes its own height; the frame's layout writes
// the height it gives the panel.
class MainFrameTradePanel {
public:
    virtual ~MainFrameTradePanel() = default;
    virtual CWindowWnd* tradePanelWindow() = 0;
    virtual int getRememberedHeight() const = 0;
    virtual void setRememberedHeight(int height) = 0;
    // While true the panel takes the whole trade area (its maximise button).
    virtual bool isMaximised() const { return false; }
};

struct MainFrameFactories {
    // A window for the named frame ("frame0" for the main frame's own windows).
    using WindowFactory = std::function<CWindowWnd*(const std::string& frameName)>;
    // Opens a popup for the frame at a screen point (x, y), owned by `owner`.
    using PopupOpener = std::function<void(HWND owner, const std::string& frameName, int x, int y)>;

    // Child windows, created hidden and laid out by the frame.
    WindowFactory marketPanel;
    std::function<MainFrameTradePanel*(const std::string& frameName)> tradePanel;
    // Owned popups, created hidden; shown when the frame's coin asks for them.
    WindowFactory spotOrderWindow;
    WindowFactory futuresTradeWindow;
    // Opens a detached chart window for the first free frame name ("frame1" … "frame5"); it
    // registers its frame itself and picks its own size and place. Nothing with five open.
    std::function<void()> openChartWindow;
    // The coin selector under the frame's coin button, and the futures display settings.
    PopupOpener coinSelector;
    PopupOpener futuresDisplaySetting;
    // Closes the chart popup bound to the frame, if any (the frame's window moved).
    std::function<void(const std::string& frameName)> closeChartPopup;
};
