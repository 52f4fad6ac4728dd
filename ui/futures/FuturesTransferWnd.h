#pragma once
// Moves BTC or LTC (the main frame's coin) between the current account's spot and futures
// accounts. It shows the source and target accounts with what can leave each, an amount
// edit whose placeholder is what the source can give, and an alert line; a drop list under
// "from_btn" chooses the source. The amount is checked against the source's transferable
// amount before anything is sent, and one click sends at most one transfer: the submit
// button stays disabled while the transfer runs, and after a transfer whose outcome is not
// known until balances asked for after its failure are in (a load sent before never counts);
// the edit is emptied then, so the trader types the amount again before anything more goes.
// The amount sent is the edit's text at the press.
//
// Ownership: made with `new` by the futures account bar (modal, "frame0"); deletes itself
// after its final message. It closes on "closebtn", after a transfer went through, and when
// the frame's coin changes.
// Threading: UI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "app/controls/OWindowImplBase.h"
#include "core/ListenerList.h"
#include "model/Account2Maps.h"
#include "core/Task.h"
#include "model/FrameNamedObject.h"
#include "model/FuturesAccountList.h"
#include "ui/futures/AccountTransfer.h"

namespace Velmor {
namespace NData {
class Account;
class Frame;
class SpotAccount;
}  // namespace NData
namespace TASK {
class FuturesTransferTask;
}
}  // namespace Velmor

class FuturesTransferWnd : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    explicit FuturesTransferWnd(const std::string& frameName);

    void Notify(TNotifyUI& msg) override;
    // direction "1" spot to futures, "2" futures to spot.
    void submit(const std::string& direction);
    const AccountTransfer& getTransfer() const { return transfer; }
    const std::shared_ptr<Velmor::TASK::FuturesTransferTask>& getTask() const { return task; }

protected:
    ~FuturesTransferWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"FuturesTransferWnd"; }
    CDuiString GetSkinFile() override { return L"futures_transfer.xml"; }
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void subscribe();
    void unsubscribe();
    void onShown();
    void onTransferChanged(AccountTransfer::ItemChangeType code);
    void applyTransferChange(const std::wstring& text, AccountTransfer::ItemChangeType code);
    void onTaskStateChanged(const Velmor::OS::Task& t);
    void onSpotAccountsChanged(const std::string& accountKey);
    void onFuturesAccountsChanged();
    bool sourceIsFutures() const;
    void openAccountList();
    void updatePlaceholder();
    void setSubmitEnabled(bool enabled);
    std::wstring frameCoin() const;

    std::shared_ptr<Velmor::NData::Frame> frame;
    AccountTransfer transfer;
    std::shared_ptr<Velmor::TASK::FuturesTransferTask> task;
    // The last transfer's answer was lost: nothing is sent until balances asked for after that
    // (ask `balancesAsk` of the spot account manager, for `outcomeAccount`) are shown, and
    // the edit, emptied then, holds an amount typed again.
    bool outcomeUnknown = false;
    std::shared_ptr<Velmor::NData::Account> outcomeAccount;
    uint64_t balancesAsk = 0;

    Velmor::NData::Account2SpotAccount::KeyCallback spotCallback;
    Velmor::NData::FuturesAccountList::IndexListeners::Callback futuresCallback;
    AccountTransfer::Listeners::Callback transferCallback;
    Velmor::OS::Task::Callback taskCallback;
    std::function<void(Velmor::NData::Frame&)> frameCallback;

    CControlUI* fromAccountName = nullptr;
    CControlUI* fromAccountValue = nullptr;
    CControlUI* toAccountName = nullptr;
    CControlUI* toAccountValue = nullptr;
    CControlUI* coinType = nullptr;
    CControlUI* fromButton = nullptr;
    CControlUI* submitButton = nullptr;
    DWORD submitColour = 0;
    CControlUI* amountLabel = nullptr;
    CEditUI* amountEdit = nullptr;
    CControlUI* alert = nullptr;
};

// The drop list under "from_btn": row 1 the spot account, row 2 the futures account, each
// with what can leave it. A choice tells the transfer window through the shared listeners of
// the record it copied; every click, and the loss of the focus, closes it.
class FuturesTransferAccountListWnd : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    FuturesTransferAccountListWnd(const std::string& frameName, const AccountTransfer& transfer);

    void Notify(TNotifyUI& msg) override;

protected:
    ~FuturesTransferAccountListWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"FuturesTransferAccountListWnd"; }
    CDuiString GetSkinFile() override { return L"futures_transfer_account_list.xml"; }
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    AccountTransfer transfer;
    CControlUI* itemValue1 = nullptr;
    CControlUI* itemValue2 = nullptr;
};
