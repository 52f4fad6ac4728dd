/*
 * Shows the logged-in accounts as a popup sized to fit them, and turns a click on a row into a
 * switch of account or a log-out. popupAt() creates the window, sizes it from the shared account
 * list and shows it; the show message then makes rebuild() fill the rows. Each row carries its
 * account's key as user data, which Notify() reads back to find the account again. No account is
 * held between the two, so one that has gone meanwhile is simply not found.
 */
#include "app/login/UILoginedAccountList.h"

#include "core/StringUtil.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"

namespace {

// Uses the same test as rebuild(), so the height set from it fits the rows: three logged-in
// accounts give 24 * 3 + 30 = 102. Without an account list it is 0, which leaves room for the head
// only.
int loggedInCount() {
    Velmor::NData::AccountList* accounts = Velmor::NData::AccountList::getInstance();
    int n = 0;
    for (int i = 0; accounts && i < accounts->size(); ++i)
        if (accounts->get(i)->isLoggedIn()) ++n;
    return n;
}

}  // namespace

UILoginedAccountList* UILoginedAccountList::popupAt(HWND owner, int x, int y) {
    UILoginedAccountList* list = new UILoginedAccountList;
    // Topmost, as every drop list: it opens over the order windows, which are topmost too.
    if (!list->Create(owner, L"UILoginedAccountList", WS_OVERLAPPEDWINDOW | WS_VISIBLE, WS_EX_TOPMOST, 0, 0, 600, 200))
        return nullptr;
    ::MoveWindow(list->GetHWND(), x, y, kWidth, kRowHeight * loggedInCount() + kHeadHeight, TRUE);
    // The second argument takes the focus, which the list needs: Esc reaches it as a key message,
    // and losing the focus is what closes it.
    list->ShowWindow(true, true);
    return list;
}

void UILoginedAccountList::InitWindow() {
    current = m_PaintManager.FindControl(L"current");
    // Null if the skin's element is no container; rebuild() then does nothing and rowCount() gives
    // 0.
    items = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"items"));
}

LRESULT UILoginedAccountList::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_SHOWWINDOW && wParam) rebuild();
    // Closed without a choice as a desktop's drop list is: Esc, or a click on its head (the
    // current account, chosen already).
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        Close(IDCANCEL);
        bHandled = TRUE;
        return 0;
    }
    if (uMsg == WM_LBUTTONUP && current) {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const RECT head = current->GetPos();
        // The right and bottom edges lie outside: with a head from 0 to 30, y = 29 closes the list
        // and y = 30 does not.
        if (p.x >= head.left && p.x < head.right && p.y >= head.top && p.y < head.bottom) Close(IDCANCEL);
    }
    return OWindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

// A click anywhere else (another window of the program, or of another program) takes the
// focus away: the list goes.
LRESULT UILoginedAccountList::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    Close(IDCANCEL);
    bHandled = TRUE;
    return 0;
}

int UILoginedAccountList::rowCount() const { return items ? items->GetCount() : 0; }

void UILoginedAccountList::rebuild() {
    if (!items) return;
    // Emptied first, so showing the list again does not double the rows.
    items->RemoveAll();
    Velmor::NData::AccountList* accounts = Velmor::NData::AccountList::getInstance();
    if (!accounts) return;
    if (current && accounts->getCurrentIndex() >= 0) current->SetText(accounts->getCurrent()->displayName.c_str());
    for (int i = 0; i < accounts->size(); ++i) {
        std::shared_ptr<Velmor::NData::Account> account = accounts->get(i);
        if (!account->isLoggedIn()) continue;
        CDialogBuilder builder;
        CControlUI* row = builder.Create(L"logined_account_list_item.xml", STRINGorID(), this, &m_PaintManager);
        if (!row) continue;
        // The key, not the display name shown, identifies the row.
        row->SetUserData(Velmor::Util::ansiToWide(account->getName()).c_str());
        if (CControlUI* name = static_cast<CContainerUI*>(row)->FindSubControl(L"account"))
            name->SetText(account->displayName.c_str());
        items->Add(row);
    }
}

void UILoginedAccountList::Notify(TNotifyUI& msg) {
    if (msg.sType != L"click" || !msg.pSender) {
        OWindowImplBase::Notify(msg);
        return;
    }
    // The key sits on the row itself, so the clicked control must be its direct child; otherwise
    // the key is normally empty and the click only closes the list.
    CControlUI* row = msg.pSender->GetParent();
    const std::string key = row ? Velmor::Util::wideToAnsi(std::wstring(row->GetUserData())) : std::string();
    Velmor::NData::AccountList* accounts = Velmor::NData::AccountList::getInstance();
    Velmor::NData::AccountManager* manager = Velmor::NData::AccountManager::getInstance();
    const CDuiString name = msg.pSender->GetName();
    if (accounts && manager && !key.empty()) {
        if (name == L"account") {
            std::shared_ptr<Velmor::NData::Account> account = accounts->find(key);
            // The index is checked before getCurrent(), as there may be no current account.
            const bool isCurrent = accounts->getCurrentIndex() >= 0 && accounts->getCurrent() == account;
            if (account && !isCurrent) manager->setCurrentAccount(account);
        } else if (name == L"delete") {
            manager->logout(key);
        }
    }
    Close(IDOK);
}
