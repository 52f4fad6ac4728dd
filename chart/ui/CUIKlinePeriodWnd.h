#pragma once
// The small bar above each K-line pane with which the user switches the pane between the
// line chart and candlesticks of twelve periods, and opens the indicator picker. The bar
// shows eight of the thirteen options at a time, the most recently chosen ones; its "period"
// control opens a popup with all thirteen, its "techIndex" control the indicator picker.
// Choosing an option sets the pane's chart type, switches the pane to the coin's series of
// that period (its drawing tools go with the old series), redraws, and stores the period in
// the frame's template, from which the bar takes its first choice the next time.
//
//   CUIKlinePeriodBase   what the bar and the popup share: the options' controls and widths
//   CUIKlinePeriodWnd    the bar ("klinePeriod.xml"), a child window of the frame's chart view
//   CUIKlinePeriodExWnd  the popup ("klinePeriodEx.xml"), owned by the bar, a HoverPopup: it
//                        never takes the keyboard, and closes when the pointer leaves it or
//                        enters its "shield", on Esc and on a click elsewhere
//
// Option names carry a letter prefix ("a_line" ... "m_1week") so that their name order is
// the display order. The bar ignores the first two selection changes it sees (those of its
// own first choice, option and marker); the user's choices follow.
//
// Ownership: made with `new`; each deletes itself after its final message.
// Threading: UI thread only.

#include <map>
#include <string>
#include <vector>

#include "chart/ui/HoverPopup.h"
#include "platform/dui/UIlib.h"

class CUIKlinePeriodBase : public WindowImplBase {
public:
    struct Option {
        const char* name;        // "b_1min"
        const char* period;      // ".01m"
        int width;               // pixels of the option, its marker and its companion
        int initialRank;         // 8 most recent ... 1; 0 hidden in the bar
        const wchar_t* stem;     // "1min": its gap "1minGap", marker "u1min", "u1minGap", "v1min"
                                 // ("Line": "lineGap", "uLine", "uLineGap", "vLine")
    };
    static const std::vector<Option>& options();
    static const Option* findOption(const std::string& name);

    // Looks the controls of the thirteen options up by name.
    void findControls();
    // Each option, its marker and its companion take the option's width.
    void applyWidths();

    CControlUI* optionControl(const std::string& name) const { return lookup(optionControls, name); }
    CControlUI* markerControl(const std::string& name) const { return lookup(markerControls, name); }
    CControlUI* gapControl(const std::string& name) const { return lookup(gapControls, name); }
    CControlUI* markerGapControl(const std::string& name) const { return lookup(markerGapControls, name); }
    CControlUI* companionControl(const std::string& name) const { return lookup(companionControls, name); }

    std::string currentOption;

protected:
    CUIKlinePeriodBase();
    ~CUIKlinePeriodBase() override;
    LPCTSTR GetWindowClassName() const override { return L"UIKlinePeriodExWnd"; }
    CDuiString GetSkinFolder() override { return L"skin"; }
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    // The library's default Esc would close the bar itself (Esc closes the popup as one of the
    // open popups).
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return 0; }
    void OnFinalMessage(HWND hWnd) override;
    static void setHandCursor();

    std::map<std::string, int> widths;
    std::map<std::string, CControlUI*> optionControls;
    std::map<std::string, CControlUI*> gapControls;
    std::map<std::string, CControlUI*> markerControls;
    std::map<std::string, CControlUI*> markerGapControls;
    std::map<std::string, CControlUI*> companionControls;
    // ".01m" -> "b_1min" ...: a pane stored with ".01m" shows candlesticks, not the line.
    std::map<std::string, std::string> optionOfPeriod;

private:
    static CControlUI* lookup(const std::map<std::string, CControlUI*>& m, const std::string& name);
};

class CUIKlinePeriodWnd : public CUIKlinePeriodBase {
public:
    static constexpr DWORD kHover = 0xFF555555;
    static constexpr DWORD kRest = 0xFF333333;

    // For the pane (frame0.k0) of the chart view `hostView`.
    CUIKlinePeriodWnd(const std::string& paneName, CWindowWnd* hostView);

    // Selects the option (and its marker) and makes it the most recent: a hidden option is
    // shown in place of the least recent one.
    void promoteOption(const std::string& option);
    // The user's choice (from the bar or its popup); names other than the thirteen do nothing.
    void selectPeriod(const std::string& option);
    void updateVisibility();
    void openPeriodPopup();
    void openIndicatorPicker();

    int rankOf(const std::string& option) const;
    int getSelectCount() const { return selectCount; }
    const std::string& getPaneName() const { return paneName; }
    std::string frameName() const;

protected:
    ~CUIKlinePeriodWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"UIKlinePeriodWnd"; }
    CDuiString GetSkinFile() override { return L"klinePeriod.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

private:
    std::map<std::string, int> optionRank;
    std::map<std::string, std::string> optionPeriod;
    CControlUI* periodControl = nullptr;
    CControlUI* techIndexControl = nullptr;
    CWindowWnd* hostView;
    int selectCount = 0;
    std::string paneName;
};

class CUIKlinePeriodExWnd : public CUIKlinePeriodBase {
public:
    explicit CUIKlinePeriodExWnd(CUIKlinePeriodWnd* bar);
    // Selects the current option when the popup has it.
    void selectCurrent();

protected:
    ~CUIKlinePeriodExWnd() override;
    CDuiString GetSkinFile() override { return L"klinePeriodEx.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    CUIKlinePeriodWnd* bar;  // valid while barWindow is a window
    HWND barWindow;
    std::string frame;
    HoverPopup hoverPopup;
};
