#pragma once
// The balance strip of a spot coin in the account bar: the current account's total and net
// assets in its site's currency, kept current by the account's balance changes, and the
// buttons that open the balance, borrowing and loan windows of the margin trading UI.
//
// A balance change of another account, or one arriving while no account is current (a late
// answer after the last logout), leaves the strip as it is.
//
// Threading: UI thread only.

#include <string>

#include "core/Map.h"
#include "model/Account2Maps.h"
#include "ui/spot/UIAccountContainer.h"

class UIAccountBar;

class UISpotAccountBar : public UIAccountContainer {
public:
    UISpotAccountBar(UIAccountBar* owner, CPaintManagerUI* paintManager);
    ~UISpotAccountBar() override;

    void DoInit() override;
    void Notify(TNotifyUI& msg) override;
    void refresh() override;

private:
    void onAssetsChanged(const std::string& accountKey);
    // The owner window's screen rectangle and a control's left edge in it.
    POINT popupOrigin(CControlUI* anchor, int dx, int bottomOffset) const;

    UIAccountBar* bar;
    CControlUI* totalAssets = nullptr;
    CControlUI* netAssets = nullptr;
    CControlUI* infoButton = nullptr;
    CControlUI* borrowInfoButton = nullptr;
    CControlUI* borrowButton = nullptr;
    Velmor::NData::Account2SpotAccount::KeyListeners::Callback assetsCallback;
};
