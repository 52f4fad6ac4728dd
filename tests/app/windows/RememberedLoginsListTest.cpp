// The remembered logins beside the login form while default.db cannot take a deletion (another
// program holds it): the deleted login goes from the list and the form at once, as when the
// file takes the deletion at once, and two lines say how many deletions wait; the file taking
// it later takes those lines away and changes nothing else: the login the trader went on to
// and what was typed into it stay.
#include <cstdlib>
#include <optional>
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
    static std::wstring textOf(UILoginPanel* panel, const wchar_t* name) {
        CControlUI* c = Dui::findControl(panel->GetHWND(), name);
        return c ? std::wstring(c->GetText()) : L"<none>";
    }
    static std::string selectedLogin() {
        NData::RawAccountList* rows = NData::RawAccountList::getInstance();
        return rows->getCurrentIndex() < 0 ? "-" : rows->getCurrent()->login_name;
    }
};

// Each kind of lock, and a file that refuses the deletion for another reason (a trigger that
// aborts it) until it is dropped.
TEST_F(RememberedLoginsListTest, ADeletionDefaultDbHasNotTakenGoesAtOnceAndSaysItWaits) {
    const std::wstring heldNotice = L"default.db 正被其他程序使用，1 项删除尚未保存，文件空闲后自动完成";
    const std::wstring refusedNotice = L"default.db 无法写入，1 项删除尚未保存，将继续尝试";
    bool pictured = false;
    for (const std::optional<Testing::LockKind> kind :
         {std::optional<Testing::LockKind>(Testing::LockKind::Reader), std::optional<Testing::LockKind>(Testing::LockKind::Immediate),
          std::optional<Testing::LockKind>(Testing::LockKind::Exclusive), std::optional<Testing::LockKind>()}) {
        SCOPED_TRACE(kind ? Testing::lockName(*kind) : "a trigger refusing the delete");
        rememberFromFile({"first@velmor.test", "second@velmor.test"});
        CLoginWnd* login = CLoginWnd::open(nullptr);
        ASSERT_NE(login, nullptr);
        idle();
        UILoginAccountList* list = login->getAccountList();
        ASSERT_NE(list, nullptr);
        const HWND lh = list->GetHWND();
        ASSERT_EQ(list->rowCount("cn"), 2);
        EXPECT_EQ(list->getNoticeText(), L"");

        std::optional<Testing::HeldLock> other;
        if (kind) {
            other.emplace(file(), *kind);
            other->releaseAfter(1000);
        } else {
            Testing::RawDb(file()).exec(
                "CREATE TRIGGER refuse BEFORE DELETE ON t_rawAccount BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        }
        ::testing::internal::CaptureStderr();
        clickControl(lh, rowControl(lh, 0, L"delete"));
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(list->rowCount("cn"), 1) << "the row goes at once";
        EXPECT_EQ(list->getNoticeText(), kind ? heldNotice : refusedNotice);
        EXPECT_EQ(selectedLogin(), "second@velmor.test");
        if (!pictured) {
            const char* home = std::getenv("VELMOR_HOME");
            EXPECT_TRUE(Platform::Headless::renderToPng(login->GetHWND(),
                                                        std::string(home ? home : "/tmp") + "/login-deletion-waits.png"));
            pictured = true;
        }
        TestLoop::advance(999);
        idle();
        EXPECT_EQ(list->rowCount("cn"), 1);
        EXPECT_EQ(list->getNoticeText(), kind ? heldNotice : refusedNotice) << "still waiting";
        if (kind)
            ASSERT_TRUE(other->held());
        else
            Testing::RawDb(file()).exec("DROP TRIGGER refuse;");
        TestLoop::advance(1 + DB::SaveRetry::kRetryMs);
        idle();
        if (kind) EXPECT_FALSE(other->held());
        EXPECT_EQ(list->rowCount("cn"), 1);
        EXPECT_EQ(list->getNoticeText(), L"") << "the file has taken the deletion";
        EXPECT_EQ(selectedLogin(), "second@velmor.test");
        EXPECT_EQ((std::vector<std::vector<std::string>>{{"second@velmor.test"}}),
                  Testing::RawDb(file()).rows("select login_name from t_rawAccount"));
        ::DestroyWindow(login->GetHWND());
        idle();
    }
}

// The login window opens with the newest login in the form; the trader deletes that one while
// another program holds default.db and goes on: types a new login over the form and a
// password, or picks another remembered login and types its password. Each shows as it does
// when the file takes the deletion at once (the first kind below). When the file comes free
// and takes the deletion, the form keeps what was typed, the keyboard stays in the password
// and the next key goes on into it.
TEST_F(RememberedLoginsListTest, ADeletionTheFileTakesLaterLeavesWhatWasTypedAsItIs) {
    const struct {
        const char* what;
        bool pickSecond;
        std::wstring name;
        std::wstring password;
        std::string selected;
    } cases[] = {
        {"a new login typed over the form", false, L"new@velmor.test", L"pw", "third@velmor.test"},
        {"another remembered login picked and typed into", true, L"second@velmor.test", L"sec", "second@velmor.test"},
    };
    for (const auto& c : cases) {
        for (const std::optional<Testing::LockKind> kind :
             {std::optional<Testing::LockKind>(), std::optional<Testing::LockKind>(Testing::LockKind::Reader),
              std::optional<Testing::LockKind>(Testing::LockKind::Immediate),
              std::optional<Testing::LockKind>(Testing::LockKind::Exclusive)}) {
            SCOPED_TRACE(std::string(c.what) + (kind ? std::string(" under ") + Testing::lockName(*kind)
                                                     : std::string(", the file free")));
            rememberFromFile({"first@velmor.test", "second@velmor.test", "third@velmor.test"});
            CLoginWnd* login = CLoginWnd::open(nullptr);
            ASSERT_NE(login, nullptr);
            idle();
            UILoginPanel* panel = login->getPanel();
            ASSERT_NE(panel, nullptr);
            const HWND lh = login->getAccountList()->GetHWND();
            ASSERT_EQ(textOf(panel, L"login_name_edit"), L"first@velmor.test");

            std::optional<Testing::HeldLock> other;
            if (kind) {
                other.emplace(file(), *kind);
                other->releaseAfter(1000);
            }
            ::testing::internal::CaptureStderr();
            clickControl(lh, rowControl(lh, 0, L"delete"));
            ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(login->getAccountList()->rowCount("cn"), 2) << "the row goes at once";
            EXPECT_EQ(textOf(panel, L"login_name_edit"), L"third@velmor.test") << "the form moves on at once";
            if (c.pickSecond) {
                clickControl(lh, rowControl(lh, 0, L"account"));
                ASSERT_EQ(textOf(panel, L"login_name_edit"), L"second@velmor.test");
                Platform::Headless::typeText(c.password);
            } else {
                clickControl(panel->GetHWND(), Dui::findControl(panel->GetHWND(), L"login_name_edit"));
                Platform::Headless::pressKey('A', Platform::Headless::Control);
                Platform::Headless::typeText(c.name);
                Platform::Headless::pressKey(VK_TAB);
                Platform::Headless::typeText(c.password);
            }
            idle();
            ASSERT_EQ(textOf(panel, L"login_name_edit"), c.name);
            ASSERT_EQ(textOf(panel, L"password_edit"), c.password);

            TestLoop::advance(1000 + DB::SaveRetry::kRetryMs);
            idle();
            if (kind) ASSERT_FALSE(other->held());
            EXPECT_EQ((std::vector<std::vector<std::string>>{{"second@velmor.test"}, {"third@velmor.test"}}),
                      Testing::RawDb(file()).rows("select login_name from t_rawAccount order by login_name"));
            EXPECT_EQ(login->getAccountList()->rowCount("cn"), 2);
            EXPECT_EQ(login->getAccountList()->getNoticeText(), L"");
            EXPECT_EQ(selectedLogin(), c.selected);
            EXPECT_EQ(textOf(panel, L"login_name_edit"), c.name);
            EXPECT_EQ(textOf(panel, L"password_edit"), c.password);
            // The next key goes where the keyboard was left.
            EXPECT_EQ(::GetFocus(), panel->GetHWND());
            EXPECT_EQ(Testing::focusedName(*panel->GetPaintManager()), L"password_edit");
            Platform::Headless::typeText(L"x");
            idle();
            EXPECT_EQ(textOf(panel, L"login_name_edit"), c.name);
            EXPECT_EQ(textOf(panel, L"password_edit"), c.password + L"x");
            ::DestroyWindow(login->GetHWND());
            idle();
        }
    }
}

}  // namespace
