/*
 * Fills two columns, one per site, with the remembered logins that are not logged in, and keeps
 * their heights and the waiting-deletion lines in step. rebuild() empties both columns and makes
 * the rows again, when the window is shown and, through the handler, after a save. Each row's
 * controls carry the account key as user data, which Notify() reads back to select or delete that
 * login. A deletion takes out its one row directly and then repeats only the layout and the
 * notice.
 */
#include "app/login/UILoginAccountList.h"

#include "core/StringUtil.h"
#include "model/AccountList.h"
#include "model/RawAccountManager.h"
#include "store/RawAccountList.h"

// Up to ten rows each column gets its full height. Beyond that they share ten rows: 4 and 12 give
// 112 and 168 pixels, 12 and 3 give 196 and 84, and 8 and 7 give 140 each. With more than ten in
// total, a column under six rows always faces one of at least six, so the short one is shown
// whole.
std::pair<int, int> UILoginAccountList::columnHeights(int a, int b) {
    const int h = kRowHeight;
    if (a + b <= 10) return {h * a + 1, h * b};
    if (a < 6) return {h * a, 10 * h - h * a};
    if (b < 6) return {10 * h - h * b, h * b};
    return {5 * h, 5 * h};
}

void UILoginAccountList::InitWindow() {
    cnLabel = m_PaintManager.FindControl(L"cn_account_label");
    cnLayout = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"cn_layout"));
    comLabel = m_PaintManager.FindControl(L"com_account_label");
    comLayout = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"com_layout"));
    notice = m_PaintManager.FindControl(L"pending_notice");
    notice2 = m_PaintManager.FindControl(L"pending_notice2");
    if (Velmor::NData::RawAccountManager* remembered = Velmor::NData::RawAccountManager::getInstance())
        savedChanged = remembered->savedChanged.subscribe([this](const std::string&) {
            // After the change has run its course (a row may be leaving the list right now).
            handler.post([this] { rebuild(); });
        });
}

// The two lines are halves of one sentence, so they are joined without a blank.
std::wstring UILoginAccountList::getNoticeText() const {
    if (!notice || !notice->IsVisible()) return L"";
    return std::wstring(notice->GetText()) + (notice2 ? std::wstring(notice2->GetText()) : L"");
}

void UILoginAccountList::showWaitingDeletions() {
    Velmor::NData::RawAccountManager* remembered = Velmor::NData::RawAccountManager::getInstance();
    const int count = remembered ? remembered->deletionsWaiting() : 0;
    for (CControlUI* line : {notice, notice2})
        if (line) line->SetVisible(count > 0);
    // Also covers a missing manager, whose count is 0, so `remembered` is not null below.
    if (count == 0) return;
    const bool locked = remembered->unsavedForLock();
    if (notice) notice->SetText(locked ? L"default.db 正被其他程序使用，" : L"default.db 无法写入，");
    if (notice2)
        notice2->SetText((std::to_wstring(count) + (locked ? L" 项删除尚未保存，文件空闲后自动完成"
                                                           : L" 项删除尚未保存，将继续尝试"))
                             .c_str());
}

LRESULT UILoginAccountList::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // A nonzero wParam means the window is being shown; hiding it rebuilds nothing.
    if (uMsg == WM_SHOWWINDOW && wParam) rebuild();
    return OWindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

void UILoginAccountList::rebuild() {
    if (cnLayout) cnLayout->RemoveAll();
    if (comLayout) comLayout->RemoveAll();
    addRows("cn");
    addRows("com");
    layOut();
    showWaitingDeletions();
}

void UILoginAccountList::addRows(const std::string& site) {
    // Any site but "com" falls to the "cn" column.
    CContainerUI* column = site == "com" ? comLayout : cnLayout;
    Velmor::NData::RawAccountList* rows = Velmor::NData::RawAccountList::getInstance();
    Velmor::NData::AccountList* accounts = Velmor::NData::AccountList::getInstance();
    if (!column || !rows || !accounts) return;
    for (int i = 0; i < rows->size(); ++i) {
        std::shared_ptr<Velmor::NData::RawAccount> row = rows->get(i);
        std::shared_ptr<Velmor::NData::Account> account = accounts->find(row->name);
        // The account list decides what is shown: a remembered row without an account, or with one
        // that is logged in, gets no line here.
        if (!account || account->isLoggedIn() || account->getFirstNamePart() != site) continue;
        CDialogBuilder builder;
        CControlUI* item = builder.Create(L"login_account_list_item.xml", STRINGorID(), this, &m_PaintManager);
        if (!item) continue;
        // The full account name, not the login name on display, identifies the login when a
        // control is clicked.
        const std::wstring key = Velmor::Util::ansiToWide(account->getName());
        if (CControlUI* name = static_cast<CContainerUI*>(item)->FindSubControl(L"account")) {
            name->SetText(Velmor::Util::ansiToWide(account->loginName).c_str());
            name->SetUserData(key.c_str());
        }
        if (CControlUI* remove = static_cast<CContainerUI*>(item)->FindSubControl(L"delete"))
            remove->SetUserData(key.c_str());
        column->Add(item);
    }
}

int UILoginAccountList::rowCount(const char* site) const {
    const CContainerUI* column = std::string(site) == "com" ? comLayout : cnLayout;
    return column ? column->GetCount() : 0;
}

void UILoginAccountList::layOut() {
    // Counted from the columns rather than the stored logins, so the heights are right after a
    // single row was removed.
    const int a = rowCount("cn"), b = rowCount("com");
    if (cnLabel) cnLabel->SetVisible(a > 0);
    if (comLabel) comLabel->SetVisible(b > 0);
    const std::pair<int, int> heights = columnHeights(a, b);
    if (cnLayout) cnLayout->SetFixedHeight(heights.first);
    if (comLayout) comLayout->SetFixedHeight(heights.second);
}

void UILoginAccountList::Notify(TNotifyUI& msg) {
    if (msg.sType == L"click" && msg.pSender) {
        const CDuiString name = msg.pSender->GetName();
        // Copied out before anything is removed, since the sender belongs to the row that a
        // deletion takes away.
        const std::string key = Velmor::Util::wideToAnsi(std::wstring(msg.pSender->GetUserData()));
        Velmor::NData::RawAccountManager* remembered = Velmor::NData::RawAccountManager::getInstance();
        if (name == L"delete" && remembered) {
            // The row goes as the login leaves the list, whether or not the file has taken
            // the deletion yet; the lines below say when it has not.
            remembered->removeAccount(key);
            // The row is still in its column here because the rebuild after a save is posted, not
            // run inside removeAccount(). The delete button must be a direct child of the row, and
            // the row of the column, for these two steps up to work.
            CControlUI* row = msg.pSender->GetParent();
            CContainerUI* column = row ? dynamic_cast<CContainerUI*>(row->GetParent()) : nullptr;
            if (column) column->Remove(row);
            layOut();
            showWaitingDeletions();
            // The base class does not get this click, as its sender has left the list with the
            // row.
            return;
        }
        if (name == L"account" && remembered) {
            remembered->selectAccount(key);
            return;
        }
    }
    OWindowImplBase::Notify(msg);
}
