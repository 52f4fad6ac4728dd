#pragma once
// The small popup the spot account bar opens beside its borrowing button: the current
// account's safety ratio as a coloured risk text and, for the site's money, BTC and LTC,
// what can still be borrowed, what is borrowed and what is applied for. It follows the
// account's borrowing figures while open and closes as soon as the pointer reaches one of
// its two side "shield" bands or leaves it, on Esc, on a click elsewhere (HoverPopupWnd: it
// never takes the keyboard), and when the current account changes.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "app/controls/HoverPopupWnd.h"
#include "model/AccountList.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"
#include "spot/BorrowAccount.h"

class BorrowInfoWnd : public HoverPopupWnd, public Velmor::NData::FrameNamedObject {
public:
    static BorrowInfoWnd* popup(HWND owner, POINT at);

    explicit BorrowInfoWnd(const std::string& frameName);

    // The risk text of a safety ratio (percent) and its colour (0: leave the colour).
    static std::wstring riskText(double ratio, DWORD& colour);

    void refresh();

    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;

protected:
    ~BorrowInfoWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorBorrowInfoWnd"; }
    CDuiString GetSkinFile() override { return L"borrow_info_wnd.xml"; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void onBorrowAccountReplaced(int index);

    std::shared_ptr<Velmor::NData::Frame> frame;
    Velmor::Util::NamedObjectList<Velmor::NData::BorrowAccount>::IndexListeners::Callback borrowCallback;
    Velmor::NData::AccountList::IndexListeners::Callback accountCallback;
};
