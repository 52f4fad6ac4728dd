// The remembered logins beside the login form while another program holds default.db: a
// deletion the file has not taken keeps its row, which the file still remembers, and is said
// to wait; the row goes once the file has taken it.
#include <cstdlib>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "app/login/CLoginWnd.h"
#include "app/login/UILoginAccountList.h"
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

}  // namespace
