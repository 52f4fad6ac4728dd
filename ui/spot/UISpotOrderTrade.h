#pragma once
// What the buy and the sell page of the spot order window share. A page lets the user pick
// one of seven order kinds in the combo "type", shows the entry panel of that kind in
// "type_layout", shows the balance the order may use ("lab_free") and its value on the
// other side ("lab_can_trade"), asks for the trade password while the account requires it
// ("hl_password", "txt_password"), checks that the current account may trade the frame's
// coin, places the order through its task on "btn_trade" and shows every message of the
// way in "lab_alert" (through the editor's error text).
//
// It follows, while shown: the coin of the frame "frame0", the current account, that
// account's balances, the current panel's editor and the order kind chosen anywhere in the
// program. Each show re-applies the chosen kind one message-loop turn later; each hide
// unsubscribes all of that. The page's order on its way is followed until it ends, whatever
// kind or tab is shown meanwhile: its outcome is said on the form shown, or when the page is
// shown again.
//
// Money rules:
// - one click, one order: while the page's order is on its way every form of the page says
//   so, the trade button is off and a click starts nothing and changes nothing of that
//   order; nothing is ever sent again by itself. An order whose answer was lost shows the
//   "result unknown" text and stays as it is.
// - the trade password lives only in its edit and in the order's request: the edit is
//   emptied after every order, whatever its outcome, and whenever the account changes. While
//   the account asks for it, an order of any kind with the edit empty is refused before
//   anything is sent.
// - an order always goes for the current account and the frame's current coin, read at the
//   click; the figures typed for another coin are cleared when the frame's coin changes, and
//   a page without a current account empties itself and sends nothing.
//
// Threading: UI thread only.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/UIContainerExBase.h"
#include "core/Handler.h"
#include "core/Task.h"
#include "model/Account.h"
#include "model/Account2Maps.h"
#include "model/AccountList.h"
#include "model/Coin.h"
#include "model/Frame.h"
#include "spot/SpotAccount.h"
#include "ui/spot/UISpotOrderTradeEdit.h"

class CEditUI;

class UISpotOrderTrade : public UIContainerExBase {
public:
    ~UISpotOrderTrade() override;

    // A row of the frame's order book was clicked (posted by the window): with a current
    // account, a strategy kind gives way to the limit form, and for a coin of the account's
    // site the price and the row's amount go into the editor.
    virtual void onOrderBookClicked(double price, double amount);

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;

    UISpotOrderTradeEdit* getCurrentPanel() const { return panel_; }
    const std::shared_ptr<Velmor::OS::Task>& getOrderTask() const { return orderTask_; }
    const std::shared_ptr<Velmor::OS::Task>& getUserInfoTask() const { return userInfoTask_; }

    // The symbol of a plain spot order: "btc" or "ltc" by the coin, "_cny" for an account
    // of the site "cn", "_usd" otherwise.
    static std::string buildSymbol(const Velmor::NData::Account& account, const std::string& coinKey);

    // The seven kinds: combo item names in combo order, the global kind of each, the panel
    // class name and the window height the kind needs.
    struct KindRow {
        const wchar_t* item;
        int orderKind;
        const wchar_t* buyPanel;
        const wchar_t* sellPanel;
        int height;
    };
    static const KindRow kKinds[7];

protected:
    UISpotOrderTrade(WindowImplBase* owner, CPaintManagerUI* paintManager, bool buy);

    // The side's seven panels, in the order limit, market, trail, iceberg, TWAP, OCO,
    // trigger.
    virtual std::vector<UISpotOrderTradeEdit*> createPanels() = 0;
    // The panels of the given classes, each named after its class (the names in the same
    // order), made with this page's owner and paint manager.
    template <class... Panels>
    std::vector<UISpotOrderTradeEdit*> makePanels(std::initializer_list<const wchar_t*> names) {
        std::vector<UISpotOrderTradeEdit*> panels{new Panels(owner, paintManager)...};
        auto name = names.begin();
        for (UISpotOrderTradeEdit* panel : panels) panel->SetName(*name++);
        return panels;
    }

private:
    using Editor = Velmor::NData::SpotOrderEditorBase;

    void lookUpControls();
    void attachListeners();
    void detachListeners();
    void applyOrderKind();
    void onOrderKindSelected(int kind);
    void publishOrderKind();
    const wchar_t* selectedItem() const;
    void switchPanel();

    void onFrameChanged();
    void onAccountSelected();
    void onSpotAccountsChanged(const std::string& key);
    void onEditorChanged(Editor::EEditorType code);
    void reloadBalance();
    double availableBalance(const Velmor::NData::SpotAccount& account) const;
    double lastPrice() const;
    // The account that is current now, or null.
    std::shared_ptr<Velmor::NData::Account> currentAccount() const;
    std::shared_ptr<Velmor::NData::Coin> frameCoin() const;
    // "" when the account may trade the frame's coin, else why not.
    std::wstring tradabilityText() const;
    bool coinTradable() const;
    void checkTradability();
    void updateTradeButton();
    void updateBalanceLabel();
    void updateConvertibleLabel();
    void updatePasswordRow();
    void updatePasswordPlaceholder();
    void clearPassword();

    void onTradeClicked();
    void placeTradeOrder();
    template <class Task, class Record>
    void placeStrategyOrder(bool (UISpotOrderTradeEdit::*fill)(Record&), bool writeType);
    // The refusal of a form: the editor's complaint, the focus into its field.
    void refuseOrder();
    // The account asks for the trade password and its edit is empty or holds only blanks:
    // says so, puts the focus there and answers true (nothing may be sent).
    bool refuseMissingPassword();
    void startOrderTask(const std::shared_ptr<Velmor::OS::Task>& task);
    // Whether the page's order is on its way: the form it was sent from is submitting.
    bool orderOnItsWay() const;
    void onOrderTaskChanged(const Velmor::OS::Task& task);
    // The ended order's outcome, on the form shown (or kept for the page's return).
    void sayOutcome(const std::wstring& text);
    // After a form was set up: that the order is on its way, or the outcome not yet seen.
    void sayOrderState();
    void refreshUserInfo(const std::shared_ptr<Velmor::NData::Account>& account);
    void onUserInfoLoaded(const Velmor::OS::Task& task);
    void dropUserInfoTask();
    void setAlert(const std::wstring& text);

    const bool buy_;
    std::shared_ptr<Velmor::NData::Frame> frame_;
    std::string coinKey_;  // the frame's coin the page last followed
    std::vector<UISpotOrderTradeEdit*> panels_;
    UISpotOrderTradeEdit* panel_ = nullptr;
    std::shared_ptr<Editor> editor_;
    // The page's order on its way (empty once it has ended), and the form it was sent from.
    std::shared_ptr<Velmor::OS::Task> orderTask_;
    std::shared_ptr<Editor> orderEditor_;
    // The last order's outcome until the trader acts or it is said on the page's return.
    std::wstring unseenOutcome_;
    std::shared_ptr<Velmor::OS::Task> userInfoTask_;

    CControlUI* freeName_ = nullptr;
    CControlUI* free_ = nullptr;
    CControlUI* canTradeName_ = nullptr;
    CControlUI* canTrade_ = nullptr;
    CControlUI* type_ = nullptr;
    CControlUI* typeLayout_ = nullptr;
    CControlUI* passwordRow_ = nullptr;
    CControlUI* passwordHint_ = nullptr;
    CEditUI* password_ = nullptr;
    CControlUI* alert_ = nullptr;
    CControlUI* trade_ = nullptr;

    Velmor::NData::Frame::FrameCallback frameCallback_;
    Velmor::NData::AccountList::IndexListeners::Callback accountCallback_;
    Velmor::NData::Account2SpotAccount::KeyListeners::Callback spotAccountCallback_;
    Editor::Listeners::Callback editorCallback_;
    std::function<void(int)> kindCallback_;
    Velmor::OS::Task::Callback orderTaskCallback_;
    Velmor::OS::Task::Callback userInfoLoadedCallback_;
    Velmor::OS::Task::Callback userInfoFailedCallback_;

    // Dies with the page, and with it the posted re-application of the kind.
    Velmor::OS::Handler handler_;
};
