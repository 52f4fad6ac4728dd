#pragma once
// The small popup the spot account bar opens beside its balance button: the current
// account's spot balances of the site's money (CNY on "cn", USD on "com"), BTC and LTC, each
// available, frozen, total and borrowed, with the account's net and total assets. It
// follows the account's balances until the first real figures (total assets above 0) are
// there, then keeps them; reopening shows the latest. It closes as soon as the pointer
// reaches the "shield" band around its content or leaves it, on Esc, on a click elsewhere
// (HoverPopupWnd: it never takes the keyboard), and when the current account changes.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "app/controls/HoverPopupWnd.h"
#include "model/Account2Maps.h"
#include "model/AccountList.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"

class SpotBalanceInfoWnd : public HoverPopupWnd, public Velmor::NData::FrameNamedObject {
public:
    // Opens a new balance window owned by `owner` with its top-left corner at `at` (screen),
    // keeping its own size.
    static SpotBalanceInfoWnd* popup(HWND owner, POINT at);

    explicit SpotBalanceInfoWnd(const std::string& frameName);

    // Fills the labels from the current account's balances (nothing without them).
    void refresh();
    bool isFollowing() const { return following; }

    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;

protected:
    ~SpotBalanceInfoWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorSpotBalanceInfoWnd"; }
    CDuiString GetSkinFile() override { return L"trade_account_info_wnd.xml"; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void onSpotAccountReplaced(const std::string& key);
    void follow(bool on);
    void setLabel(const wchar_t* name, const std::wstring& text);

    std::shared_ptr<Velmor::NData::Frame> frame;
    Velmor::NData::Account2SpotAccount::KeyListeners::Callback spotCallback;
    Velmor::NData::AccountList::IndexListeners::Callback accountCallback;
    bool following = false;
};
