// The remembered logins beside the login form while another program holds default.db: a
// deletion the file has not taken keeps its row, which the file still remembers, and is said
// to wait; the row goes once the file has taken it, and nothing else goes with it: the login
// the trader went on to and what was typed into it stay.
#include <cstdlib>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "app/login/CLoginWnd.h"
#include "app/login/UILoginAccountList.h"
#include "app/login/UILoginPanel.h"
#include "model/AccountManager.h"
#include "model/AccountNamedObject.h"
#include "model/RawAccountManager.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/dui/UITestSupport.h"
#include "platform/win32/Input.h"
#include "platform/win32/MessageLoopClock.h"
#include "store/RawAccount.h"
#include "store/RawAccountList.h"
#include "store/SaveRetry.h"
#include "store/StorePaths.h"
#include "tests/support/HeldLock.h"
#include "tests/support/RawDb.h"
#include "tests/support/TabStops.h"

using namespace Velmor;
using Velmor::Platform::TestLoop;

namespace {

class RememberedLoginsListTest : public ShellTest {
protected:
    void TearDown() override {
        NData::RawAccountList::getInstance()->clear();
        ShellTest::TearDown();
    }

    // default.db as an earlier run left it, read as the start-up reads it.
    static void rememberFromFile(const std::vector<std::string>& cnLogins) {
        NData::RawAccountList::getInstance()->clear();
        {
            Testing::RawDb db(file());
            db.exec("DROP TABLE IF EXISTS t_rawAccount;"
                    "CREATE TABLE t_rawAccount ( id TEXT,name TEXT PRIMARY KEY,exchange_name TEXT,login_name TEXT,"
                    "login_count INTEGER,last_login_time INTEGER);");
            int time = 1000;
            for (const std::string& login : cnLogins) {
                const std::string key = NData::makeAccountKey("cn", login);
                db.exec("insert into t_rawAccount values ('" + key + "','" + key + "','cn','" + login + "',1," +
                        std::to_string(time--) + ");");
            }
        }
        ASSERT_TRUE(NData::RawAccountManager::getInstance()->loadAccounts(NData::RawAccount::Query().query()));
        NData::AccountManager::getInstance()->loadRememberedAccounts();
    }
    static std::string file() { return DB::storeFilePath(NData::RawAccount::fileName()); }

    // The remembered login's row in the list: its name, or its delete button.
    static CControlUI* rowControl(HWND list, int row, const wchar_t* which) {
        auto* cn = static_cast<CContainerUI*>(Dui::findControl(list, L"cn_layout"));
        if (!cn || row >= cn->GetCount()) return nullptr;
        return static_cast<CContainerUI*>(cn->GetItemAt(row))->FindSubControl(which);
    }
    // Keys typed into whatever has the keyboard (lower-case letters).
    static void typeText(const std::wstring& text) {
        for (wchar_t c : text) {
            Platform::Input::key(c - L'a' + L'A', true, false, c);
            Platform::Input::key(c - L'a' + L'A', false);
        }
        idle();
    }
    static std::wstring textOf(UILoginPanel* panel, const wchar_t* name) {
        CControlUI* c = Dui::findControl(panel->GetHWND(), name);
        return c ? std::wstring(c->GetText()) : L"<none>";
    }
    static std::string selectedLogin() {
        NData::RawAccountList* rows = NData::RawAccountList::getInstance();
        return rows->getCurrentIndex() < 0 ? "-" : rows->getCurrent()->login_name;
    }
};

TEST_F(RememberedLoginsListTest, ADeletionDefaultDbHasNotTakenKeepsItsRowAndSaysItWaits) {
    bool pictured = false;
    for (const Testing::LockKind kind :
         {Testing::LockKind::Reader, Testing::LockKind::Immediate, Testing::LockKind::Exclusive}) {
        SCOPED_TRACE(Testing::lockName(kind));
        rememberFromFile({"first@velmor.test", "second@velmor.test"});
        CLoginWnd* login = CLoginWnd::open(nullptr);
        ASSERT_NE(login, nullptr);
        idle();
        UILoginAccountList* list = login->getAccountList();
        ASSERT_NE(list, nullptr);
        const HWND lh = list->GetHWND();
        ASSERT_EQ(list->rowCount("cn"), 2);
        EXPECT_EQ(list->getNoticeText(), L"");

        Testing::HeldLock other(file(), kind);
        other.releaseAfter(1000);
        auto* cn = static_cast<CContainerUI*>(Dui::findControl(lh, L"cn_layout"));
        clickControl(lh, static_cast<CContainerUI*>(cn->GetItemAt(0))->FindSubControl(L"delete"));
        EXPECT_EQ(list->rowCount("cn"), 2) << "the file still remembers the login";
        EXPECT_EQ(list->getNoticeText(), L"default.db 正被其他程序使用，删除尚未保存，文件空闲后自动完成");
        if (!pictured) {
            const char* home = std::getenv("VELMOR_HOME");
            EXPECT_TRUE(Platform::Headless::renderToPng(login->GetHWND(),
                                                        std::string(home ? home : "/tmp") + "/login-deletion-waits.png"));
            pictured = true;
        }
        TestLoop::advance(999);
        ASSERT_TRUE(other.held());
        EXPECT_EQ(list->rowCount("cn"), 2) << "still held";
        TestLoop::advance(1 + DB::SaveRetry::kRetryMs);
        EXPECT_FALSE(other.held());
        EXPECT_EQ(list->rowCount("cn"), 1) << "the row goes once the file has taken the deletion";
        EXPECT_EQ(list->getNoticeText(), L"");
        EXPECT_EQ((std::vector<std::vector<std::string>>{{"second@velmor.test"}}),
                  Testing::RawDb(file()).rows("select login_name from t_rawAccount"));
        ::DestroyWindow(login->GetHWND());
        idle();
    }
}

// The trader deletes "first" while a program holds default.db, goes on to "second" and types
// part of its password; the file comes free 250 ms later. The deletion is written then and
// its row goes, with no act of the trader: the form keeps "second" and what was typed, and
// the next key goes on into that password. Only when the deleted row is still the one in the
// form does the form move on, as it does when the deletion is written at once.
TEST_F(RememberedLoginsListTest, ADeletionWrittenLaterLeavesTheLoginBeingTypedAsItIs) {
    const struct {
        const char* what;
        bool goOnToSecond;
        std::string selectedAfter;
        std::wstring nameAfter;
        std::wstring passwordAfter;
    } cases[] = {
        {"another login picked and typed into", true, "second@velmor.test", L"second@velmor.test", L"secret"},
        {"the deleted login still in the form", false, "third@velmor.test", L"third@velmor.test", L"ret"},
    };
    for (const auto& c : cases) {
        for (const Testing::LockKind kind :
             {Testing::LockKind::Reader, Testing::LockKind::Immediate, Testing::LockKind::Exclusive}) {
            SCOPED_TRACE(std::string(c.what) + " under " + Testing::lockName(kind));
            rememberFromFile({"first@velmor.test", "second@velmor.test", "third@velmor.test"});
            CLoginWnd* login = CLoginWnd::open(nullptr);
            ASSERT_NE(login, nullptr);
            idle();
            UILoginPanel* panel = login->getPanel();
            ASSERT_NE(panel, nullptr);
            const HWND lh = login->getAccountList()->GetHWND();
            ASSERT_EQ(textOf(panel, L"login_name_edit"), L"first@velmor.test");

            Testing::HeldLock other(file(), kind);
            other.releaseAfter(1000);
            clickControl(lh, rowControl(lh, 0, L"delete"));
            idle();
            ASSERT_EQ(login->getAccountList()->rowCount("cn"), 3) << "the deletion waits";
            if (c.goOnToSecond) {
                clickControl(lh, rowControl(lh, 1, L"account"));
                idle();
                ASSERT_EQ(textOf(panel, L"login_name_edit"), L"second@velmor.test");
                typeText(L"sec");
                ASSERT_EQ(textOf(panel, L"password_edit"), L"sec");
            }

            TestLoop::advance(1000 + DB::SaveRetry::kRetryMs);
            idle();
            ASSERT_FALSE(other.held());
            EXPECT_EQ((std::vector<std::vector<std::string>>{{"second@velmor.test"}, {"third@velmor.test"}}),
                      Testing::RawDb(file()).rows("select login_name from t_rawAccount order by login_name"));
            EXPECT_EQ(login->getAccountList()->rowCount("cn"), 2) << "the deleted row goes";
            EXPECT_EQ(login->getAccountList()->getNoticeText(), L"");
            EXPECT_EQ(selectedLogin(), c.selectedAfter);
            // The next keys go where the keyboard was left.
            EXPECT_EQ(::GetFocus(), panel->GetHWND());
            EXPECT_EQ(Testing::focusedName(*panel->GetPaintManager()), L"password_edit");
            typeText(L"ret");
            EXPECT_EQ(textOf(panel, L"login_name_edit"), c.nameAfter);
            EXPECT_EQ(textOf(panel, L"password_edit"), c.passwordAfter);
            ::DestroyWindow(login->GetHWND());
            idle();
        }
    }
}

}  // namespace
