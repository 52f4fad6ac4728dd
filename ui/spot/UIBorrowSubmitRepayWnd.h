#pragma once
// The small modal window in which the user repays a whole borrow (kind "1") or one lend
// order of it (kind "0"), opened from the list of borrows awaiting repayment. It asks the
// exchange what the repayment would cost (the preview: the available balance and the
// debt), takes an amount for a lend order (a whole borrow is repaid in full: the debt of the
// preview is sent as it stands), repays, and on success tells its opener the amount it sent
// and closes 2 s later.
//
// One click repays once: the button is disabled while the repayment runs. A repayment whose
// answer is lost may have been made: the window says the outcome is unknown and keeps the
// button disabled, so nothing is sent again from it; the lists and balances are reloaded.
// An explicit refusal says why and lets the user try again. The amount is what the edit
// shows, a plain number with at most 8 decimals: any other text (a comma, a sign, more
// decimals) is refused with a message and never sent.
//
// The window acts only for its account while that account is logged in and current: when
// it logs out or its session ends, the window closes without sending.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "app/controls/OWindowImplBase.h"
#include "core/ListenerList.h"
#include "core/Task.h"
#include "model/Account.h"
#include "model/AccountList.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"

class CEditUI;
class CLabelUI;

class UIBorrowSubmitRepayWnd : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    using RepaidListeners = Velmor::OS::ListenerList<void(const std::string&)>;

    static const wchar_t* const kPreviewFailedText;  // "获取还款信息失败,网络异常"
    static const wchar_t* const kEmptyAmountText;    // "还款金额为空"
    static const wchar_t* const kInvalidAmountText;  // zero, or a lone point: nothing to repay
    static const wchar_t* const kRepaidText;         // "还款成功"
    static const wchar_t* const kRefusedPrefix;      // "还款失败,"
    static constexpr unsigned kCloseDelayMs = 2000;

    // kind "1" repays the borrow `id` as a whole, "0" the lend order `id`; currency "1" BTC,
    // "2" LTC, "3" cash.
    UIBorrowSubmitRepayWnd(const std::string& frameName, std::shared_ptr<Velmor::NData::Account> account,
                           const std::string& kind, const std::string& id, const std::string& currency);

    void setUnitText(const std::wstring& unit) { unitText = unit; }
    // Moves the window to (x, y) (30 px taller for a lend order), centres it on its owner and
    // makes it modal on the next turn of the loop.
    void showAt(int x, int y);

    // Told the amount text of each successful repayment.
    RepaidListeners repaidListeners;

    const std::string& getKind() const { return kind; }
    bool isSubmitting() const { return submitTask != nullptr; }

    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    ~UIBorrowSubmitRepayWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUILoanSubmitRepayWnd"; }
    CDuiString GetSkinFile() override { return L"borrow_submit_repay_wnd.xml"; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void requestPreview();
    void onInfoChanged(const Velmor::OS::Task& task);
    void submit();
    void onSubmitChanged(const Velmor::OS::Task& task);
    void showError(const std::wstring& text, const wchar_t* colour);
    void onAccountChanged();
    bool accountUsable() const;

    std::shared_ptr<Velmor::NData::Account> account;
    std::shared_ptr<Velmor::NData::Frame> frame;
    std::string currency;
    std::string id;
    std::string kind;
    std::wstring unitText;
    std::string amount;
    std::shared_ptr<Velmor::OS::Task> infoTask;
    std::shared_ptr<Velmor::OS::Task> submitTask;
    Velmor::OS::Task::Callback infoCallback;
    Velmor::OS::Task::Callback submitCallback;
    Velmor::NData::AccountList::IndexListeners::Callback accountCallback;

    CLabelUI* available = nullptr;
    CLabelUI* debt = nullptr;
    CEditUI* amountEdit = nullptr;
    CLabelUI* unitLabel = nullptr;
    CControlUI* repayButton = nullptr;
    CControlUI* amountRow = nullptr;
    CLabelUI* errorInfo = nullptr;
};
