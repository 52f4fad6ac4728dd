#pragma once
// The bottom pane of a frame window (the main window's "frame0"): the account bar across the
// top, the trade tree down the left side and the trade views in the rest. It carries the
// pane's maximise, restore and close buttons (Escape closes too), lets the user drag its top
// edge to change its height, and shows its tree and views only while the current account
// belongs to the site of the frame's coin; otherwise it says which account the coin needs. Whenever its size or state changes it asks the
// owner window for a new layout (the frame's layoutRequested); the owner reads `maximised`
// and `normalHeight`, and writes the height it chose back into `normalHeight`.
//
// Closing returns to the normal height and ends the current account's turn (no account is
// current afterwards), so the owner, which shows the panel only while an account is current,
// hides it.
//
// The futures panes (the account bar of a contract, the futures views) come from the futures
// windows, later in the build: their makers are handed in (FuturesPanes); without them the
// spot panes stand in.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "app/MainFrameFactories.h"
#include "app/controls/OWindowImplBase.h"
#include "model/AccountList.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"
#include "ui/spot/UIAccountBar.h"
#include "ui/spot/UITradeViewContainer.h"

class UITradeTreeContainer;

class UITradePanel : public OWindowImplBase, public Velmor::NData::FrameNamedObject, public MainFrameTradePanel {
public:
    static constexpr int kDefaultHeight = 200;
    // The account bar's height while it is one line; two lines (a strip whose figures find
    // no room beside the account's name) push the tree and the views down.
    static constexpr int kAccountBarHeight = UIAccountBar::kLineHeight;
    static constexpr int kTreeWidth = 140;
    // The panel's own buttons sit in the account bar's row, right of it.
    static constexpr int kButtonsWidth = 53;
    static constexpr int kSizingBorder = 8;

    struct FuturesPanes {
        UIAccountBar::FuturesBarFactory accountBar;
        UITradeViewContainer::FuturesViewFactory views;
    };

    explicit UITradePanel(const std::string& frameName, FuturesPanes futures = FuturesPanes());

    // True while the pane fills the owner's whole trade area.
    bool maximised = false;
    // The height the owner keeps for the pane while it is not maximised; -1 asks the owner
    // for the default height.
    int normalHeight = kDefaultHeight;

    // As the owner's layout sees the panel.
    CWindowWnd* tradePanelWindow() override { return this; }
    int getRememberedHeight() const override { return normalHeight; }
    void setRememberedHeight(int height) override { normalHeight = height; }
    bool isMaximised() const override { return maximised; }

    UIAccountBar* getAccountBar() const { return accountBar; }
    UITradeTreeContainer* getTreeContainer() const { return treeContainer; }
    UITradeViewContainer* getViewContainer() const { return viewContainer; }

    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    ~UITradePanel() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUITradePanel"; }
    CDuiString GetSkinFile() override { return L"trade_panel.xml"; }
    LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void close();
    // The account bar across the top at the height it needs, the tree and the views under it.
    void placeChildren();
    void showButtons();
    void requestLayout();
    void updateVisibility();
    void onFrameChanged();

    FuturesPanes futures;
    std::shared_ptr<Velmor::NData::Frame> frame;
    CControlUI* maxButton = nullptr;
    CControlUI* restoreButton = nullptr;
    CControlUI* closeButton = nullptr;
    CControlUI* siteNotice = nullptr;
    CControlUI* buttonsLine = nullptr;
    UIAccountBar* accountBar = nullptr;
    UITradeTreeContainer* treeContainer = nullptr;
    UITradeViewContainer* viewContainer = nullptr;
    Velmor::NData::Frame::FrameCallback frameCallback;
    Velmor::NData::AccountList::IndexListeners::Callback accountCallback;
};
