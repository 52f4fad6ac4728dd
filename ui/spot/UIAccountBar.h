#pragma once
// The strip at the top of the trade panel: the current account's name (a click opens the
// drop list of logged-in accounts, to switch or log out), the add-account button (the login
// window) and, beside them, the balance strip that fits the frame's coin (UIAccountContainer):
// the spot account bar, or for a contract of the "com" site the futures account bar. A change
// of the frame's coin or of the current account builds the balance strip anew.
//
// When no account is current any more the bar shows none: the name and the balance strip of
// an account that is gone do not stay.
//
// The bar is one line high while the strip fits beside the account's name; a strip whose
// figures find no room there puts them on a second line under it (the futures strip on a
// narrow window, or with wide figures), and the bar is as high as its lines. Its owner places
// it at the height `arrange` gives and is told when that height changes.
//
// Threading: UI thread only.

#include <functional>
#include <memory>
#include <string>

#include "app/controls/OWindowImplBase.h"
#include "model/Account.h"
#include "model/AccountList.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"
#include "ui/spot/UIAccountContainer.h"

class UIAccountBar : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    // The futures account bar for a contract, hosted by `owner` (from the futures windows,
    // later in the build); null without one, and the spot bar stands in.
    using FuturesBarFactory = std::function<UIAccountContainer*(UIAccountBar* owner, CPaintManagerUI* paintManager)>;

    explicit UIAccountBar(const std::string& name, FuturesBarFactory futuresBar = nullptr);

    // Shows the current account's name and rebuilds and refreshes the balance strip; nothing
    // while no account is current.
    void refresh();
    // A new balance strip for the frame's coin and the current account (nothing without both).
    void rebuildHostedBar();

    UIAccountContainer* getHostedBar() const { return hostedBar; }

    static constexpr int kLineHeight = 26;
    static constexpr int kSecondLineHeight = 26;
    // Lays the bar out for `width` pixels and returns the height it needs there: one line, or
    // two while the strip uses the second.
    int arrange(int width);
    // Called when the height the bar needs changed at the width it was last arranged for.
    void setHeightChanged(std::function<void()> callback) { heightChanged = std::move(callback); }
    const std::shared_ptr<Velmor::NData::Account>& getCurrentAccount() const { return currentAccount; }

    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    ~UIAccountBar() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUIAccountBar"; }
    CDuiString GetSkinFile() override { return L"account_bar.xml"; }
    LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void onAccountChanged();
    void onCoinChanged();
    void dropHostedBar();
    void showAccountName(const std::wstring& name);
    // The strip's figures need another width: laid out again at the last width, and the owner
    // told when the height changed.
    void arrangeAgain();
    void openLoginWindow();
    void openAccountList();

    FuturesBarFactory futuresBar;
    std::shared_ptr<Velmor::NData::Frame> frame;
    // A few pixels beyond the name's own width, so that its last letter never touches the
    // next button.
    static constexpr int kNameSlack = 6;
    CButtonUI* accountButton = nullptr;
    int widestName = 0;
    CControlUI* addAccountButton = nullptr;
    CContainerUI* hostLayout = nullptr;
    CContainerUI* firstLine = nullptr;
    CContainerUI* secondLine = nullptr;
    int arrangedWidth = 0;
    int arrangedHeight = kLineHeight;
    std::function<void()> heightChanged;
    UIAccountContainer* hostedBar = nullptr;
    std::shared_ptr<Velmor::NData::Account> currentAccount;
    Velmor::NData::AccountList::IndexListeners::Callback accountCallback;
    Velmor::NData::Frame::FrameCallback coinCallback;
};
