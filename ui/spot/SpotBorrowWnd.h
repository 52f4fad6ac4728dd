#pragma once
// The modal window in which the user borrows the site's money (CNY on "cn", USD on "com"),
// BTC or LTC for margin trading: for the chosen currency the leverage the account enjoys,
// what can be borrowed now, what is borrowed and applied for, the safety ratio with its
// coloured bar and the daily rate; an amount, optionally an interest-free coupon from the
// strip (three a page), and the borrow button, which places the order with
// BorrowSubmitTask. It works on its own borrow model (CBorrowData), refilled from the
// account's borrowing figures whenever they change.
//
// Money rules:
//   - One click borrows once: the borrow button is disabled while the order runs, also
//     across a currency switch; a second click starts nothing.
//   - An order whose answer is lost may stand: the window says the outcome is unknown and
//     its button stays disabled, so it never sends that borrow again; the figures and open
//     borrows are reloaded.
//   - The amount is the edit's text after its filter (digits and one point with at most 2
//     decimals, at most 18 characters; a comma is refused with a message), and that very
//     text is sent; the rate sent is the daily rate shown.
//   - The window acts only for the account it was opened for while it is logged in and
//     current; it closes when that ends.
// A reload of the figures (a balance push, the reload after a borrow) keeps what the user
// typed and the last message; only showing the window and switching the currency clear them.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "app/controls/OWindowImplBase.h"
#include "core/Task.h"
#include "model/Account.h"
#include "model/AccountList.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"
#include "spot/BorrowAccount.h"
#include "spot/CBorrowData.h"

class CBorrowCouponsList;
class CEditUI;
class CLabelUI;
class COptionUI;

class SpotBorrowWnd : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    static constexpr int kBaseHeight = 524;
    static constexpr int kStripHeight = 148;
    static constexpr int kCouponRowHeight = 28;
    static const wchar_t* const kSucceededText;  // "借款成功"
    static const wchar_t* const kFailedPrefix;   // "借款失败,"

    // Opens the window owned by `owner`, tells the frame a popup opened, centres it and makes
    // it modal on the next turn of the loop. Null without a current account.
    static SpotBorrowWnd* open(HWND owner);
    // The same without the modal loop (open() adds it).
    static SpotBorrowWnd* create(HWND owner);

    explicit SpotBorrowWnd(const std::string& frameName);

    const std::shared_ptr<Velmor::NData::CBorrowData>& getModel() const { return model; }
    CBorrowCouponsList* getCouponStrip() const { return couponStrip; }
    bool isSubmitting() const { return submitTask != nullptr; }
    // 0 no coupons, 1 collapsed, 2 expanded.
    int getCouponArea() const { return couponArea; }

    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;

    // The safety texts of a ratio (percent): the word ("安全", "预警", "危险", or empty when
    // nothing is borrowed), its colour and the bar's picture (empty for none).
    struct Safety {
        std::wstring text;
        DWORD colour = 0;
        std::wstring image;
    };
    static Safety safetyOf(double ratio);

protected:
    ~SpotBorrowWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"SpotBorrowWnd"; }
    CDuiString GetSkinFile() override { return L"borrow.xml"; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void onShown();
    void onDataChanged(Velmor::NData::CBorrowData::ItemChangeType type);
    void refreshAll();
    void showSafety(const Velmor::NData::BorrowItem& item);
    void setCouponButton(const std::wstring& text, const std::wstring& image);
    std::wstring selectedCouponText();
    void toggleCoupons();
    void fitHeight();
    void selectCurrency(int currency);
    void applyMinimum();
    void updateAmountHint();
    void submit();
    void onSubmitChanged(const Velmor::OS::Task& task);
    void onBorrowAccountReplaced(int index);
    void showTip(int which);
    void hideTip();
    void openPage(const wchar_t* path);
    void onAccountChanged();
    bool accountUsable() const;
    void showMessage(const std::wstring& text);
    void setBorrowEnabled(bool enabled);

    std::shared_ptr<Velmor::NData::Frame> frame;
    std::shared_ptr<Velmor::NData::Account> account;
    std::shared_ptr<Velmor::NData::CBorrowData> model;
    CBorrowCouponsList* couponStrip = nullptr;
    bool couponsExpanded = true;
    int couponArea = 0;
    std::shared_ptr<Velmor::OS::Task> submitTask;
    // Set after an order's outcome went unknown: this window sends no more orders.
    bool outcomeUnknown = false;
    // Set while a figures reload refills the model: the typed amount and message stay.
    bool keepInput = false;

    std::function<void(Velmor::NData::CBorrowData::ItemChangeType)> modelCallback;
    Velmor::Util::NamedObjectList<Velmor::NData::BorrowAccount>::IndexListeners::Callback borrowCallback;
    Velmor::OS::Task::Callback submitCallback;
    Velmor::NData::AccountList::IndexListeners::Callback accountCallback;

    COptionUI* tabCash = nullptr;
    COptionUI* tabBtc = nullptr;
    COptionUI* tabLtc = nullptr;
    CEditUI* amountEdit = nullptr;
    CLabelUI* alert = nullptr;
    CControlUI* borrowButton = nullptr;
    CControlUI* useCoupons = nullptr;
    CContainerUI* couponsLayout = nullptr;
};
