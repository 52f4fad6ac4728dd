#pragma once
// The remembered logins that are not logged in now, beside the login form: a caption and a
// column of rows per site ("cn" first). Choosing a row selects that remembered login (the
// login window then fills the form from it); its delete button forgets the login.
//
// The two columns share 280 pixels when there are more than ten rows (see columnHeights).
//
// A deleted login's row goes at once, also while default.db cannot take the deletion yet
// (another program holds it): two lines under the columns then say how many deletions wait
// for the file, as the price alerts window says how many of its changes wait. The file
// taking them later only takes those lines away.
//
// Ownership: made with `new` by the login window as its child; deletes itself after its final
// message. Threading: UI thread only.

#include <string>
#include <utility>

#include "app/controls/OWindowImplBase.h"
#include "core/ListenerList.h"

class UILoginAccountList : public OWindowImplBase {
public:
    static constexpr int kRowHeight = 28;

    // The fixed heights of the "cn" and "com" columns for a and b rows.
    static std::pair<int, int> columnHeights(int a, int b);

    // Builds the rows again from the remembered logins (also done each time it is shown).
    void rebuild();
    int rowCount(const char* site) const;
    // The lines under the columns; empty while no deletion waits.
    std::wstring getNoticeText() const;

    void Notify(TNotifyUI& msg) override;

protected:
    ~UILoginAccountList() override = default;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUILoginAccountList"; }
    CDuiString GetSkinFile() override { return L"login_account_list.xml"; }
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void addRows(const std::string& site);
    void layOut();
    void showWaitingDeletions();

    CControlUI* cnLabel = nullptr;
    CContainerUI* cnLayout = nullptr;
    CControlUI* comLabel = nullptr;
    CContainerUI* comLayout = nullptr;
    CControlUI* notice = nullptr;
    CControlUI* notice2 = nullptr;
    // The remembered logins' saves: a change written later rebuilds the rows.
    Velmor::OS::Subscription savedChanged;
};
