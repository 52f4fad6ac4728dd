#include "app/login/UILoginedAccountList.h"

#include "core/StringUtil.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"

namespace {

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
    if (!list->Create(owner, L"UILoginedAccountList", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 600, 200))
        return nullptr;
    ::MoveWindow(list->GetHWND(), x, y, kWidth, kRowHeight * loggedInCount() + kHeadHeight, TRUE);
    list->ShowWindow(true, true);
    return list;
}

void UILoginedAccountList::InitWindow() {
    current = m_PaintManager.FindControl(L"current");
    items = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"items"));
}

LRESULT UILoginedAccountList::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_SHOWWINDOW && wParam) rebuild();
    return OWindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

int UILoginedAccountList::rowCount() const { return items ? items->GetCount() : 0; }

void UILoginedAccountList::rebuild() {
    if (!items) return;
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
    CControlUI* row = msg.pSender->GetParent();
    const std::string key = row ? Velmor::Util::wideToAnsi(std::wstring(row->GetUserData())) : std::string();
    Velmor::NData::AccountList* accounts = Velmor::NData::AccountList::getInstance();
    Velmor::NData::AccountManager* manager = Velmor::NData::AccountManager::getInstance();
    const CDuiString name = msg.pSender->GetName();
    if (accounts && manager && !key.empty()) {
        if (name == L"account") {
            std::shared_ptr<Velmor::NData::Account> account = accounts->find(key);
            const bool isCurrent = accounts->getCurrentIndex() >= 0 && accounts->getCurrent() == account;
            if (account && !isCurrent) manager->setCurrentAccount(account);
        } else if (name == L"delete") {
            manager->logout(key);
        }
    }
    Close(IDOK);
}
