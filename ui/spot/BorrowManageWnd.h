#pragma once
// The loan management window: a modal popup over the main window in which the user looks
// after the borrows of one lending currency at a time. Its top band holds the currency tabs
// (the site's cash, BTC, LTC) and the page tabs (awaiting repayment, not lent yet, history);
// below them a view container shows one list page. The window loads nothing itself: it
// publishes the chosen currency and page (LoanSelections.h) and the container and the pages
// follow. The container starts on the page of borrows not lent yet.
//
// The window tells its frame's popupOpened when it opens and popupClosed when it goes (the
// main window hides its floating order windows meanwhile). It closes on its close button,
// on Escape, and when the account it was opened for logs out or stops being current, so no
// page ever acts for an account that is gone.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "app/controls/OWindowImplBase.h"
#include "core/HashMap.h"
#include "model/Account.h"
#include "model/AccountList.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"
#include "ui/spot/LoanSelections.h"

class COptionUI;

using BorrowManageViewMap = Velmor::Util::HashMap<int, OWindowImplBase*>;

class UIBorrowManageViewContainer : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    explicit UIBorrowManageViewContainer(const std::string& frameName);

    // The page of that index (0 awaiting repayment, 1 not lent yet, 2 history), made on first
    // use as a hidden child; another index throws OS::Exception.
    OWindowImplBase* getOrCreatePage(int page);
    OWindowImplBase* getCurrentPage() const { return currentPage; }
    int pageCount() const { return pages.size(); }

    void InitWindow() override;
    void onPageChanged(int page);

protected:
    ~UIBorrowManageViewContainer() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUILoanManageViewContainer"; }
    CDuiString GetSkinFile() override { return L"empty.xml"; }
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void fitCurrentPage();

    BorrowManageViewMap pages;
    OWindowImplBase* currentPage = nullptr;
    LoanPageEvent::Listeners::Callback pageCallback;
};

class BorrowManageWnd : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    static constexpr int kTopBand = 118;

    // Opens the window owned by `owner`, centred on it, modal from the next turn of the loop.
    // Nothing (null) without a current account.
    static BorrowManageWnd* open(HWND owner);
    // The same without the modal loop (open() adds it).
    static BorrowManageWnd* create(HWND owner);

    explicit BorrowManageWnd(const std::string& frameName);

    UIBorrowManageViewContainer* getContainer() const { return container; }
    int getPage() const { return page; }

    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    ~BorrowManageWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorLoanManageWnd"; }
    CDuiString GetSkinFile() override { return L"borrow_manage_wnd.xml"; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void onAccountChanged();

    std::shared_ptr<Velmor::NData::Frame> frame;
    std::shared_ptr<Velmor::NData::Account> account;
    CControlUI* closeButton = nullptr;
    COptionUI* cashTab = nullptr;
    COptionUI* btcTab = nullptr;
    COptionUI* ltcTab = nullptr;
    int page = LoanPageEvent::kUnlent;
    UIBorrowManageViewContainer* container = nullptr;
    bool popupAnnounced = false;
    Velmor::NData::AccountList::IndexListeners::Callback accountCallback;
};
