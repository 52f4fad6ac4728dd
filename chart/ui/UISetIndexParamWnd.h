#pragma once
// The parameter editor of the indicator shown in one chart area (a sub-chart, or the
// indicator over the prices): one row per parameter with an edit between its leading and
// trailing texts, a button that restores the defaults and one that closes. Every keystroke
// that changes a value is applied at once: the area switches to the indicator of the new
// values (kept in the frame's template) and repaints.
//
// Input follows the numeric rule (NumericInputFilter.h) for whole numbers: keys that cannot
// belong to one are refused where they are typed, and a text is never changed. A text that is
// no whole number the edit can take, an empty one and a number outside the parameter's range
// apply nothing: the edit keeps the text, the line under the buttons says why (for the first
// such row), the chart keeps the values it has, and "确定" puts the focus into that row
// instead of closing. Tab and Shift+Tab move between the rows' edits as in every other
// window (EditTabOrder.h), so that two values typed with a Tab between them go to two rows.
//
// Opened by the settings button of a value axis (putChartToolWindows gives the axes open()) at
// the axis's top-left corner, kept inside the monitor's work area; at most one chart popup
// per frame, so opening another closes this one.
//
// Ownership: made with `new`; deletes itself after its final message.
// Threading: UI thread only.

#include <string>
#include <utility>
#include <vector>

#include "platform/dui/UIlib.h"

class UISetIndexParamWnd : public WindowImplBase {
public:
    // Opens the editor of the data area's indicator at a screen point, owned by the frame's
    // chart view; null when the frame has no view.
    static UISetIndexParamWnd* open(const std::string& dataArea, POINT screen);

    UISetIndexParamWnd(CWindowWnd* owner, const std::string& areaName);

    // Why the text of row i applies no value, or empty when it applies `value`.
    std::wstring refusalOf(int i, int& value);
    int getParameterCount() const { return parameterCount; }
    int getRowWidth() const { return rowWidth; }
    const std::string& getAreaName() const { return areaName; }

    int windowX = 400;
    int windowY = 400;
    int windowWidth = 0;
    int windowHeight = 0;

protected:
    ~UISetIndexParamWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"DUIMainFrame"; }
    CDuiString GetSkinFolder() override { return L"skin"; }
    CDuiString GetSkinFile() override { return L"SetIndexParam.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    void arrange(int width, int height);
    CEditUI* rowEdit(int i);
    // The first row whose text applies no value, or -1; `reason` receives why.
    int firstRefusedRow(std::wstring& reason);
    void showRefusal();
    // "确定": closes, unless a row's text applies no value.
    void confirm();
    void applyValue(int i, int value);
    void restoreDefaults();
    void repaintOwner();
    std::string frameName() const;

    std::vector<std::wstring> rowValueTexts;
    int parameterCount = 0;
    std::string areaName;
    int rowWidth = 320;
    CWindowWnd* owner;
    std::vector<std::pair<std::wstring, std::wstring>> rowLabels;
    int textsOfLastRow = 0;
    bool sarLabel = false;
};
