// The update check against the loopback exchange: what the site offers, what is downloaded,
// what the user is asked, and what runs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoUpdateTask.h"
#include "core/FileUtil.h"
#include "core/Md5.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "platform/system/ShellPolicy.h"
#include "platform/win32/Modal.h"
#include "tests/support/NetTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/PlatformRecords.h"

using namespace Velmor;
using namespace Velmor::Testing;
using TASK::AutoUpdateTask;
using Util::md5String;
using TASK::isOlderVersion;

namespace {

// Only the names "." and ".." are dropped, with no look at the entry's type, so a folder such as
// "run-..." is listed as well. The test of the private copies counts on that.
std::vector<std::string> regularFiles(const std::string& folder) {
    std::vector<std::string> out;
    for (const std::string& f : filesStartingWith(folder, ""))
        if (f != "." && f != "..") out.push_back(f);
    return out;
}

// The literal is split after \x7f because a hex escape takes every hex digit that follows, and the
// E and F of "ELF" would be read into it. The whole is 4 + 50000 + 9 = 50013 bytes.
const std::string kInstaller = std::string("\x7f" "ELF", 4) + std::string(50000, '\x42') + "installer";

class UpdateCheckTest : public ::testing::Test {
protected:
    // Every test starts with no logged questions, no queued answers and an empty update folder. An
    // installer left by an earlier test could pass for one already downloaded, and the fetch
    // counts would be off.
    void SetUp() override {
        resetSim();
        Testing::clearMessageBoxLog();
        Platform::clearMessageBoxAnswers();
        Testing::clearShellLog();
        // Nothing is really started: the launcher notes the program's path and reports success. An
        // empty argv still adds an entry, so the size of launched is the number of launches.
        Platform::setShellLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv.empty() ? std::string() : argv[0]);
            return true;
        });
        updateFolder = Util::nativePath(Util::getAppDataDirectory() + L"/update");
        for (const std::string& f : regularFiles(updateFolder)) std::remove((updateFolder + "/" + f).c_str());
    }
    // The launcher holds this fixture's address, so it must be gone before the fixture is.
    void TearDown() override { Platform::setShellLauncher(nullptr); }

    // The site's answer to the check.
    void offer(const std::string& version, const std::string& path, const std::string& md5) {
        // The three values are pasted into the JSON as they are, without escaping, so none may
        // hold a quote or a backslash.
        script("api/checkVersion.do", R"({"json":{"resultCode":0,"context":"新版本","version":")" + version +
                                          R"(","path":")" + path + R"(","md5":")" + md5 + R"("}})");
    }

    // Runs one whole check on this thread's loop and returns the state it ended in. The last drain
    // lets work posted near the end run before a test looks at the logs. Answers to message boxes
    // have to be queued before the call, as the question comes up while it pumps.
    OS::TaskState runCheck() {
        auto task = std::make_shared<AutoUpdateTask>();
        OS::TaskManager::getInstance()->addTask(task);
        pumpUntil([&] { return task->getState() != OS::TASK_RUNNING; });
        drainLoop();
        return task->getState();
    }

    // The count adds up over the checks of one test: a second check that leaves it at 1 has
    // fetched nothing.
    int fileGets() const {
        int n = 0;
        for (const SeenRequest& r : seenRequests())
            if (r.path == "files/setup.bin") ++n;
        return n;
    }

    // The name comes from the version, not from the address: files/setup.bin offered as 2.1.1 is
    // saved as velmor-2.1.1-setup.
    std::string installerPath(const std::string& version) const { return updateFolder + "/velmor-" + version + "-setup"; }

    std::string updateFolder;
    std::vector<std::string> launched;
};

TEST(VersionOrder, ComparesDottedPartsAsNumbers) {
    struct Case {
        const char* first;
        const char* second;
        // True when first is older than second; equal versions give false.
        bool older;
    };
    // When the shared parts are equal, the version with fewer parts is the older: 2.1 is older
    // than 2.1.0, but not the other way round. In 2.1.0 against 2.10.0 the second part decides, 1
    // against 10. The twenty nines are more than 64 bits can hold and must still compare as a
    // large number, on either side.
    const Case cases[] = {{"2.1.0", "2.1.1", true},  {"2.1.0", "2.1", false},    {"2.1.0", "2.1.0", false},
                          {"2.1", "2.1.0", true},    {"2.1.0", "2.10.0", true},  {"2.1.0", "2.0.9", false},
                          {"2.1.0", "3", true},      {"2.1.0", "", false},
                          // Checked before read: no number beyond what fits is wrong, no text
                          // that is not a version is ever newer.
                          {"2.1.0", "99999999999999999999.0", true}, {"99999999999999999999", "2.1.0", false},
                          {"2.1.0", "2.01.0", false}, {"2.1.0", "2.x", false},   {"2.1.0", "-3", false},
                          {"2.1.0", " 3", false},     {"2.1.0", "3..0", false},  {"2.1.0", "3.0abc", false}};
    for (const Case& c : cases) EXPECT_EQ(isOlderVersion(c.first, c.second), c.older) << c.first << " vs " << c.second;
}

TEST_F(UpdateCheckTest, TheSameOrAnOlderVersionIsNoUpdate) {
    // The installer is there and its digest is right, so the version alone can keep it from being
    // fetched.
    serveFile("files/setup.bin", kInstaller);
    for (const char* version : {"2.1.0", "2.0.9", "1.9"}) {
        offer(version, simUrl("files/setup.bin"), md5String(kInstaller));
        EXPECT_EQ(runCheck(), OS::TASK_SUCCEEDED) << version;
    }
    EXPECT_EQ(fileGets(), 0);
    EXPECT_TRUE(Testing::messageBoxLog().empty());
    // The check is a POST to the "cn" site.
    bool posted = false;
    for (const SeenRequest& r : seenRequests()) posted |= r.method == "POST" && r.path == "api/checkVersion.do";
    EXPECT_TRUE(posted);
}

TEST_F(UpdateCheckTest, ANewerVersionIsFetchedCheckedAndOfferedAndNoKeepsItForTheNextStart) {
    serveFile("files/setup.bin", kInstaller);
    // The site may write the digest in capitals; it has to match both after the download and when
    // the saved file is checked again at the next start.
    std::string upper = md5String(kInstaller);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    offer("2.1.1", simUrl("files/setup.bin"), upper);
    Platform::pushMessageBoxAnswer(IDNO);
    EXPECT_EQ(runCheck(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(fileGets(), 1);
    EXPECT_EQ(readFile(installerPath("2.1.1")), kInstaller) << "saved under our own name";
    ASSERT_EQ(Testing::messageBoxLog().size(), 1u);
    EXPECT_EQ(Testing::messageBoxLog()[0].text, L"发现新版本2.1.1，请立即更新！点击\"是\"开始新版本安装。");
    EXPECT_EQ(Testing::messageBoxLog()[0].caption, L"升级提示");
    // Exact equality: an icon or default button flag added to the question would fail here.
    EXPECT_EQ(Testing::messageBoxLog()[0].type, static_cast<UINT>(MB_YESNO));
    EXPECT_TRUE(launched.empty()) << "no means nothing runs";

    // The next start finds the intact installer: asked at once, nothing fetched; yes runs it.
    offer("2.1.1", simUrl("files/setup.bin"), upper);
    Platform::pushMessageBoxAnswer(IDYES);
    EXPECT_EQ(runCheck(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(fileGets(), 1);
    EXPECT_EQ(Testing::messageBoxLog().size(), 2u);
    // What runs is a private copy, made after the yes, whose own bytes matched.
    ASSERT_EQ(launched.size(), 1u);
    const std::string copy = launched[0];
    // rfind with position 0 looks only at the start of the text, so this asks whether the path
    // begins with the prefix.
    EXPECT_EQ(copy.rfind(updateFolder + "/run-", 0), 0u) << copy;
    EXPECT_EQ(copy.substr(copy.size() - std::string("/velmor-2.1.1-setup").size()), "/velmor-2.1.1-setup");
    EXPECT_EQ(readFile(copy), kInstaller);
    struct stat folder {};
    ASSERT_EQ(::stat(copy.substr(0, copy.rfind('/')).c_str(), &folder), 0);
    // The mask leaves out the file type bits. Only the owner may enter the folder, so no other
    // user can replace the copy before it runs.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

// The copy is hashed as it is made: an installer that no longer matches (changed on disk while
// the question was open) leaves no copy and runs nothing.
TEST_F(UpdateCheckTest, OnlyACopyWhoseOwnBytesMatchIsRun) {
    // The file is put there by hand and privateCopyOf is called directly, without a check or a
    // question.
    const std::string original = updateFolder + "/velmor-3.0.0-setup";
    ::mkdir(updateFolder.c_str(), 0700);
    writeFile(original, kInstaller);
    const std::wstring path = Util::utf8ToWide(original);
    const std::string first = AutoUpdateTask::privateCopyOf(path, md5String(kInstaller));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(readFile(first), kInstaller);
    writeFile(original, kInstaller + "tampered");
    // An empty path is how a refused copy is reported.
    EXPECT_TRUE(AutoUpdateTask::privateCopyOf(path, md5String(kInstaller)).empty());
    // Neither the refused copy nor the earlier one is left behind.
    for (const std::string& f : regularFiles(updateFolder)) EXPECT_NE(f.rfind("run-", 0), 0u) << f;
}


TEST_F(UpdateCheckTest, AnInstallerWithTheWrongDigestIsDeletedAndNeverOffered) {
    serveFile("files/setup.bin", kInstaller);
    // The version is newer and the address is good; only the digest, taken from another text, is
    // wrong.
    offer("2.2.0", simUrl("files/setup.bin"), md5String("something else"));
    EXPECT_EQ(runCheck(), OS::TASK_FAILED);
    EXPECT_FALSE(fileExists(installerPath("2.2.0")));
    EXPECT_TRUE(Testing::messageBoxLog().empty());
    EXPECT_TRUE(launched.empty());
}

TEST_F(UpdateCheckTest, AnswersThatOfferNothingOrCannotBeTrustedChangeNothing) {
    serveFile("files/setup.bin", kInstaller);
    const std::string md5 = md5String(kInstaller);
    struct Case {
        const char* what;
        std::string scriptJson;
        OS::TaskState end;
    };
    // Where a case gives a version it is above the running one, so the order of versions is not
    // what stops it. A resultCode of 1 is a valid answer that offers nothing, hence success; the
    // others end as failures. The last version matters because it becomes part of a file name,
    // where "/../" would lead out of the update folder.
    const Case cases[] = {
        {"refused by the server", R"({"status":500,"body":"busy"})", OS::TASK_FAILED},
        {"not JSON", R"({"body":"<html>"})", OS::TASK_FAILED},
        {"no resultCode", R"({"json":{"version":"9.0","path":")" + simUrl("files/setup.bin") + R"(","md5":")" + md5 + R"("}})",
         OS::TASK_FAILED},
        {"resultCode other than 0", R"({"json":{"resultCode":1,"version":"9.0","path":")" + simUrl("files/setup.bin") +
                                        R"(","md5":")" + md5 + R"("}})",
         OS::TASK_SUCCEEDED},
        {"installer over plain http", R"({"json":{"resultCode":0,"version":"9.0","path":"http://localhost/files/setup.bin","md5":")" +
                                          md5 + R"("}})",
         OS::TASK_FAILED},
        {"installer on another host", R"({"json":{"resultCode":0,"version":"9.0","path":")" +
                                          simUrl("files/setup.bin", "127.0.0.1") + R"(","md5":")" + md5 + R"("}})",
         OS::TASK_FAILED},
        {"a version that is no version", R"({"json":{"resultCode":0,"version":"9.0/../../x","path":")" +
                                             simUrl("files/setup.bin") + R"(","md5":")" + md5 + R"("}})",
         OS::TASK_FAILED},
    };
    for (const Case& c : cases) {
        script("api/checkVersion.do", c.scriptJson);
        EXPECT_EQ(runCheck(), c.end) << c.what;
    }
    // The cases share one fixture, so these totals cover all of them: a single fetch, question or
    // leftover file in any case shows up here.
    EXPECT_EQ(fileGets(), 0);
    EXPECT_TRUE(Testing::messageBoxLog().empty());
    EXPECT_TRUE(regularFiles(updateFolder).empty());
}

}  // namespace
