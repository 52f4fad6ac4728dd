#pragma once
// The small popup in which the user chooses how futures figures are shown everywhere:
// prices in US dollars or in yuan ("showCurrencyType" 0 or 1) and amounts in contracts or in
// coin ("showContractType" 0 or 1). It only writes the two settings; every window that shows
// futures figures follows the settings' change list itself. It closes as soon as the pointer
// leaves it (or enters its "shield" strip), on Esc and on a click elsewhere in the program;
// it never takes the keyboard (HoverPopupWnd).
//
// Ownership: made with `new` by the opener, which calls popupAt; deletes itself after its
// final message.
// Threading: UI thread only.

#include <memory>
#include <string>

#include "app/controls/HoverPopupWnd.h"
#include "model/FrameNamedObject.h"

namespace Velmor {
namespace NData {
class Frame;
}
}  // namespace Velmor

class FuturesDisplaySettingWnd : public HoverPopupWnd, public Velmor::NData::FrameNamedObject {
public:
    // A name without parts throws; its first part names the frame.
    explicit FuturesDisplaySettingWnd(const std::string& frameName);

    // Creates the window owned by `owner` and shows it at (x - 4, y), the keyboard staying
    // where it is.
    HWND popupAt(HWND owner, int x, int y);

    void Notify(TNotifyUI& msg) override;

protected:
    ~FuturesDisplaySettingWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"FuturesDisplaySettingWnd"; }
    // Spelled as the skin names it.
    CDuiString GetSkinFile() override { return L"futrues_display_setting.xml"; }
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void showSettings();

    std::shared_ptr<Velmor::NData::Frame> frame;
    COptionUI* dollar = nullptr;
    COptionUI* rmb = nullptr;
    COptionUI* contractNumber = nullptr;
    COptionUI* contractCoin = nullptr;
    CControlUI* coinName = nullptr;
};
