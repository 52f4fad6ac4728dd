#pragma once
// The indicator picker: a hover popup opened from a K-line pane's period bar, in which the
// user chooses the indicator drawn over the pane's prices (one of five, or none) and the
// sub-charts under them (any of nineteen, at most nine at a time). Each click takes effect
// at once in the pane and in the frame's template; a tenth sub-chart is refused and the
// count label states the limit. A HoverPopup, it never takes the keyboard; it closes when the
// pointer leaves it or enters one of its shields, on Esc, on a click elsewhere, or when another
// popup of the frame replaces it.
//
// Its marks mirror the pane as read when it opened and change only by its own clicks.
//
// Ownership: made with `new` by the period bar; deletes itself after its final message.
// Threading: UI thread only.

#include <map>
#include <string>
#include <vector>

#include "chart/ui/HoverPopup.h"
#include "platform/dui/UIlib.h"

class CUITechIndexWnd : public WindowImplBase {
public:
    static constexpr int kMaxSubCharts = 9;
    static const wchar_t* const kCountText;  // "可同时显示 9 个技术指标"

    CUITechIndexWnd(const std::string& paneName, CWindowWnd* owner);

    CControlUI* shieldLeftControl() const { return shieldLeft; }
    bool isSubSelected(const std::string& indicator) const;
    const std::string& getSelectedMain() const { return selectedMain; }
    bool isMouseInside() const { return mouseInside; }

    // A price-area option or its check mark: choose that indicator, or drop it when it is
    // the one shown.
    void selectMainEntry(const std::string& name);
    void selectMain(const std::string& option);
    // A sub-chart option (adds or removes) or its check mark (removes a shown one only).
    void toggleSubEntry(const std::string& name);
    void toggleSub(const std::string& indicator);

protected:
    ~CUITechIndexWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"VqUIDrawLineWnd"; }
    CDuiString GetSkinFolder() override { return L"skin"; }
    CDuiString GetSkinFile() override { return L"techIndex.xml"; }
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return 0; }
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    void setCheck(const std::string& key, const wchar_t* image);
    void repaintOwner();
    std::string frameName() const;

    std::map<std::string, CControlUI*> subOptions;
    std::map<std::string, bool> subSelected;
    std::map<std::string, CControlUI*> checkMarks;
    std::map<std::string, CControlUI*> mainOptions;
    std::map<std::string, std::string> mainIndicatorOf;
    std::map<std::string, std::string> subOfCheckMark;
    std::map<std::string, std::string> mainOfCheckMark;
    std::map<std::string, std::string> subOfRow;
    std::map<std::string, std::string> mainOfRow;
    std::map<std::string, CControlUI*> rows;
    std::vector<std::string> shownSubCharts;
    CControlUI* countLabel = nullptr;
    std::string themeName;
    DWORD rowNormal = 0xFF333333;
    DWORD rowHover = 0xFF555555;
    std::string paneName;
    std::string selectedMain;
    // The chart view's window, by handle: a layout change may close the view first.
    HWND owner;
    CControlUI* shieldLeft = nullptr;
    bool mouseInside = false;
    HoverPopup hoverPopup;
};
