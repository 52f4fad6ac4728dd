// The start-up as the user sees it, on virtual time: the splash's texts and timing, the
// hand-over to the main frame, a damaged database kept as a copy and made anew, a load that
// runs past its time limit. Each scenario runs in a child process of its own (the data layer
// is made once per process), with its own application folder.
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MainFrameStep.h"
#include "app/SplashScreenWnd.h"
#include "core/Handler.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "model/DataModel.h"
#include "model/RawPriceAlertList.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/dui/UIlib.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/win32.h"
#include "chart/TemplateConfigRegistry.h"
#include "store/AppKeyStore.h"
#include "tests/support/RawDb.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileAccess.h"
#include "tests/support/TestHome.h"
#include "tests/support/VirtualSleepVfs.h"
#include "store/PropertyManager.h"
#include "tasks/InitialTask.h"
#include "tests/support/TestRoot.h"

using namespace Velmor;
using Velmor::Testing::ChildChecks;
using Velmor::Platform::MessageLoopClock;
using Velmor::Platform::TestLoop;

namespace {

std::string home() { return Velmor::Testing::testHome(); }
std::string dataFile(const std::string& name) { return Velmor::Testing::dataFilePath(name); }
bool exists(const std::string& path) { return Velmor::Testing::pathExists(path); }
std::string readFile(const std::string& path) { return Velmor::Testing::readWholeFile(path); }

// The scenario's application folder: chosen by the parent, found again by the child.
struct ScenarioHome {
    std::string parentHome = home();
    ScenarioHome() {
        std::string tmpl = parentHome + "/startup-XXXXXX";
        if (!mkdtemp(&tmpl[0])) throw std::runtime_error("mkdtemp");
        setenv("VELMOR_HOME", tmpl.c_str(), 1);
        // Both sites unreachable: the rate, update and banner requests fail at once.
        const std::string sites = tmpl + "/sites.conf";
        std::ofstream(sites) << "cn 127.0.0.1:1 127.0.0.1:1\ncom 127.0.0.1:1 127.0.0.1:1\n";
        setenv("VELMOR_SITES_FILE", sites.c_str(), 1);
    }
    ~ScenarioHome() {
        setenv("VELMOR_HOME", parentHome.c_str(), 1);
        unsetenv("VELMOR_SITES_FILE");
    }
};

// A main frame that takes `readyAfterMs` to build.
class FakeMainFrame : public OWindowImplBase {
public:
    explicit FakeMainFrame(unsigned readyAfterMs) {
        Create(nullptr, L"VelmorMainFrameWnd", WS_POPUP, 0, 0, 0, 800, 600);
        CenterWindow();
        handler.postDelayed([this] { ready = true; }, readyAfterMs);
    }
    bool ready = false;

protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorMainFrameWnd"; }
    CDuiString GetSkinFile() override { return L"splash_screen.xml"; }
};

FakeMainFrame* g_frame = nullptr;

void startProgram(unsigned frameReadyAfterMs) {
    MessageLoopClock::useVirtualTime(1000000);
    CPaintManagerUI::SetResourceZip(L"skin.zip");
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath().c_str());
    Testing::compositionRoot().startDataLayer();
    mainFrameStep().getInstance = [frameReadyAfterMs]() -> OWindowImplBase* {
        if (!g_frame) g_frame = new FakeMainFrame(frameReadyAfterMs);
        return g_frame;
    };
    mainFrameStep().isReady = [](OWindowImplBase* f) { return static_cast<FakeMainFrame*>(f)->ready; };
    Application::getInstance()->start();
}

std::wstring info() { return SplashScreenWnd::current() ? SplashScreenWnd::current()->getInfoText() : L"(no splash)"; }

// ---- scenarios ----

void firstStartInAnEmptyFolder() {
    ChildChecks c;
    startProgram(100);
    TestLoop::advance(Application::kSplashDelayMs);
    SplashScreenWnd* splash = SplashScreenWnd::current();
    c.expect(splash != nullptr, "the splash is shown 10 ms after start");
    if (!splash) c.doneAbruptly();
    c.expect(splash->getVersionText() == L"Version 2.1.0", "the version");
    c.expect(info() == L"正在加载本地数据……", "loading text at first");
    TestLoop::advance(SplashScreenWnd::kStartDelayMs - 1);
    c.expect(!exists(dataFile("version.db")), "nothing is loaded before 500 ms");
    TestLoop::advance(1);
    c.expect(exists(dataFile("version.db")) && exists(dataFile("myPA.db")), "the databases are made at 500 ms");
    TestLoop::advance(SplashScreenWnd::kMinimumMs - 1);
    c.expect(info() == L"正在加载本地数据……", "the splash stays 2500 ms however fast the load");
    c.expect(g_frame == nullptr, "no main frame yet");
    TestLoop::advance(1);
    c.expect(info() == L"正在初始化……", "then it initialises");
    TestLoop::advance(SplashScreenWnd::kShowPollMs);
    c.expect(g_frame && !::IsWindowVisible(g_frame->GetHWND()), "the main frame is made hidden");
    c.expect(SplashScreenWnd::current() != nullptr, "the splash waits for the frame");
    TestLoop::advance(100);
    c.expect(g_frame && ::IsWindowVisible(g_frame->GetHWND()) && ::IsZoomed(g_frame->GetHWND()),
             "the ready frame is shown maximised");
    c.expect(SplashScreenWnd::current() == nullptr, "the splash has closed");

    // What the user leaves behind for the next start.
    NData::PropertyManager::getInstance()->setInt64("showCurrencyType", 1);
    // The main frame's chart in the four-pane layout: the start-up wrote the default templates.
    std::string templates = DB::AppKeyStore::getInstance()->getValue("TEMPLATE_CONFIG", "");
    c.expect(templates.rfind("TEMPLATE_CONFIG;4;0;", 0) == 0, "the start-up wrote the default templates");
    if (templates.size() > 20) templates.replace(0, 20, "TEMPLATE_CONFIG;4;5;");
    DB::AppKeyStore::getInstance()->setValue("TEMPLATE_CONFIG", "", templates);
    TestLoop::runUntilIdle();
    c.doneAbruptly();
}

// The copies of `file` kept in the data folder.
std::vector<std::string> copiesOf(const std::string& file) {
    std::vector<std::string> names;
    if (DIR* d = opendir((home() + "/data").c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.rfind(file + ".damaged-", 0) == 0) names.push_back(name);
        }
        closedir(d);
    }
    return names;
}

void startWithADamagedDatabase(const std::string& file) {
    ChildChecks c;
    startProgram(0);
    TestLoop::advance(Application::kSplashDelayMs + SplashScreenWnd::kStartDelayMs + 10);
    const std::wstring said = info();
    c.expect(said.find(L"本地数据文件已损坏") != std::wstring::npos && said.find(L"另存副本") != std::wstring::npos,
             "the splash says the file was damaged and a copy kept");
    const std::vector<std::string> copies = copiesOf(file);
    c.expect(copies.size() == 1, "one copy beside the damaged file");
    if (copies.size() != 1) c.doneAbruptly();
    const std::string& copy = copies[0];
    c.expect(copy.size() == file.size() + 24 && copy.find_first_not_of("0123456789-", file.size() + 9) ==
                                                    std::string::npos,
             "named with the time: " + copy);
    c.expect(readFile(dataFile(copy)).rfind("garbage", 0) == 0, "the copy holds the damaged bytes");
    const std::wstring detail = SplashScreenWnd::current() ? SplashScreenWnd::current()->getDetailText() : L"";
    c.expect(detail == Util::utf8ToWide(file + " → " + copy), "and the splash names the copy");
    TestLoop::advance(SplashScreenWnd::kNoticeMs + 10);
    c.expect(exists(dataFile(file)) && readFile(dataFile(file)).rfind("garbage", 0) != 0,
             "then a new file is made under the name");
    c.expect(readFile(dataFile(copy)).rfind("garbage", 0) == 0, "and the copy stays");
    if (file != "property.db")
        c.expect(NData::PropertyManager::getInstance()->getInt64("showCurrencyType") == 1, "the settings are kept");
    if (file != "config.db")
        c.expect(DB::AppKeyStore::getInstance()->getValue("TEMPLATE_CONFIG", "").rfind("TEMPLATE_CONFIG;4;5;", 0) == 0,
                 "the templates are kept");
    c.expect(DB::AppKeyStore::getInstance()->setValue("TEMPLATE_CONFIG_5", "", "saved"), "templates can be saved");
    TestLoop::advance(SplashScreenWnd::kMinimumMs);
    c.expect(g_frame && ::IsWindowVisible(g_frame->GetHWND()), "and the start goes on");
    c.doneAbruptly();
}

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A file that cannot be opened at all (a folder in its place, a file the user may not read)
// would fail every write at every start: it is set aside as a damaged one is, and a new file
// takes its place. Modes bind this process as they bind a user (see FileAccess.h).
void startWithAnUnopenableDatabase(const std::string& file) {
    ChildChecks c;
    Testing::dropFileAccessOverride();
    startProgram(0);
    TestLoop::advance(Application::kSplashDelayMs + SplashScreenWnd::kStartDelayMs + 10);
    const std::wstring said = info();
    c.expect(said.find(L"无法打开") != std::wstring::npos && said.find(L"另存副本") != std::wstring::npos,
             "the splash says the file could not be opened and a copy was kept");
    const std::vector<std::string> copies = copiesOf(file);
    c.expect(copies.size() == 1, "it is set aside beside itself");
    if (copies.size() != 1) c.doneAbruptly();
    const std::wstring detail = SplashScreenWnd::current() ? SplashScreenWnd::current()->getDetailText() : L"";
    c.expect(detail == Util::utf8ToWide(file + " → " + copies[0]), "and the splash names the copy");
    TestLoop::advance(SplashScreenWnd::kNoticeMs + 10);
    c.expect(isFile(dataFile(file)), "then a new file is made under the name");
    if (file == "config.db")
        c.expect(DB::AppKeyStore::getInstance()->setValue("TEMPLATE_CONFIG_5", "", "saved"), "templates can be saved");
    else
        c.expect(DB::AppKeyStore::getInstance()->getValue("TEMPLATE_CONFIG", "").rfind("TEMPLATE_CONFIG;4;5;", 0) == 0,
                 "the templates are kept");
    TestLoop::advance(SplashScreenWnd::kMinimumMs);
    c.expect(g_frame && ::IsWindowVisible(g_frame->GetHWND()), "and the start goes on");
    c.doneAbruptly();
}

// The data folder takes no new name (no right on it): the file that cannot be opened stays as
// it is, and the splash says once that nothing of this run can be kept in it, then goes on.
void startWithAnUnopenableDatabaseThatCannotBeMoved() {
    ChildChecks c;
    Testing::dropFileAccessOverride();
    startProgram(0);
    TestLoop::advance(Application::kSplashDelayMs + SplashScreenWnd::kStartDelayMs + 10);
    c.expect(info() == L"本地数据文件已损坏或无法打开，且无法另存，已原样保留", "the splash says it cannot be set aside");
    const std::wstring detail = SplashScreenWnd::current() ? SplashScreenWnd::current()->getDetailText() : L"";
    c.expect(detail == L"无法另存，本次运行的更改不会保存：config.db", "and which file keeps nothing of this run");
    c.expect(copiesOf("config.db").empty() && isFolder(dataFile("config.db") + "/inside"), "the folder is left as it is");
    TestLoop::advance(SplashScreenWnd::kNoticeMs - 20);
    c.expect(SplashScreenWnd::current() && SplashScreenWnd::current()->getDetailText() == detail,
             "the notice stands for the user to read");
    TestLoop::advance(SplashScreenWnd::kMinimumMs);
    c.expect(g_frame && ::IsWindowVisible(g_frame->GetHWND()), "then the start goes on");
    c.expect(isFolder(dataFile("config.db") + "/inside"), "and the folder is still there");
    c.doneAbruptly();
}

// A data file held by another program (the parent holds its lock, as a backup or sync tool
// would): the splash names it and waits for it on the loop's clock, never in a database wait
// the windows cannot leave; then the start goes on without it and says what this run keeps
// nothing of, and the templates it holds are not replaced by the defaults.
void startWithADatabaseHeldByAnotherProgram(const std::string& file) {
    ChildChecks c;
    // SQLite's busy waits, counted rather than slept: the splash must wait for the file on
    // the loop's clock, never inside SQLite on the UI thread, where the loop stands still.
    Testing::VirtualSleepVfs sqliteSleeps;
    startProgram(0);
    TestLoop::advance(Application::kSplashDelayMs + SplashScreenWnd::kStartDelayMs + 10);
    c.expect(info() == L"本地数据文件正被其他程序使用，正在等待：" + Util::utf8ToWide(file),
             "the splash names the file it waits for: " + Util::wideToAnsi(info()));
    TestLoop::advance(SplashScreenWnd::kBusyWaitMs);
    c.expect(info() == L"本地数据文件正被其他程序使用，本次运行不读取也不保存：" + Util::utf8ToWide(file),
             "then it goes on without it: " + Util::wideToAnsi(info()));
    const std::wstring detail = SplashScreenWnd::current() ? SplashScreenWnd::current()->getDetailText() : L"";
    const std::wstring lost = file == "config.db" ? L"（图表模板）" : L"（价格预警）";
    c.expect(detail == L"本次运行的更改不会保存：" + Util::utf8ToWide(file) + lost,
             "and says what will not be kept: " + Util::wideToAnsi(detail));
    if (SplashScreenWnd::current())
        c.expect(Platform::Headless::renderToPng(SplashScreenWnd::current()->GetHWND(), home() + "/splash-held.png"),
                 "the splash's picture is kept");
    TestLoop::advance(SplashScreenWnd::kNoticeMs + SplashScreenWnd::kMinimumMs);
    c.expect(g_frame && ::IsWindowVisible(g_frame->GetHWND()), "the main frame is shown");
    // The chart's templates come in as the main frame's chart asks for them.
    Chart::TemplateConfigRegistry* templates = Chart::TemplateConfigRegistry::getInstance();
    if (file == "config.db") {
        c.expect(templates->getSlot(0)->activeLayout == 0 && templates->isUnread(0),
                 "the chart starts from the defaults, which are not saved");
        templates->setActiveLayout(0, 2);
    } else {
        c.expect(templates->getSlot(0)->activeLayout == 5, "the other files are read as ever");
    }
    TestLoop::runUntilIdle();
    // At most one short busy time-out in all, the key store's look at config.db (250 ms); a
    // wait for the held file itself is seconds, the splash's 5 s.
    c.expect(sqliteSleeps.sleptMillisecondsOnMakingThread() <= 250,
             "no database wait held the loop: SQLite waited " +
                 std::to_string(sqliteSleeps.sleptMillisecondsOnMakingThread()) + " ms on the UI thread in " +
                 std::to_string(sqliteSleeps.sleepsOnMakingThread()) + " sleeps");
    c.doneAbruptly();
}

// The file is let go while the splash waits: the start reads it as ever.
void startWithADatabaseLetGoDuringTheWait() {
    ChildChecks c;
    Testing::RawDb other(dataFile("config.db"));
    other.exec("BEGIN EXCLUSIVE;");
    startProgram(0);
    TestLoop::advance(Application::kSplashDelayMs + SplashScreenWnd::kStartDelayMs + 10);
    c.expect(info() == L"本地数据文件正被其他程序使用，正在等待：config.db", "the splash waits for the file");
    other.exec("COMMIT;");
    TestLoop::advance(SplashScreenWnd::kBusyPollMs);
    c.expect(info() == L"正在加载本地数据……", "it loads once the file is let go");
    TestLoop::advance(SplashScreenWnd::kMinimumMs);
    c.expect(g_frame && ::IsWindowVisible(g_frame->GetHWND()), "the main frame is shown");
    c.expect(Chart::TemplateConfigRegistry::getInstance()->getSlot(0)->activeLayout == 5, "with the saved templates");
    c.doneAbruptly();
}

// A lock that comes and goes (a sync tool's short transactions): myPA.db is free when the start
// looks at the files, and taken as the settings are read, just before the alerts are. The
// start does not go on without the alerts in silence: it names the file and waits for it
// within the same bounded wait, reads the alerts once the file is let go, and says that it
// goes on without them when it is not.
void startWithALockTakenAfterTheLook(bool letGo) {
    ChildChecks c;
    MessageLoopClock::useVirtualTime(1000000);
    CPaintManagerUI::SetResourceZip(L"skin.zip");
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath().c_str());
    Testing::compositionRoot().startDataLayer();
    mainFrameStep().getInstance = []() -> OWindowImplBase* {
        if (!g_frame) g_frame = new FakeMainFrame(0);
        return g_frame;
    };
    mainFrameStep().isReady = [](OWindowImplBase* f) { return static_cast<FakeMainFrame*>(f)->ready; };
    std::unique_ptr<Testing::RawDb> other;
    // The stored setting read back is the moment: the settings load, after the look.
    OS::Subscription taken = NData::PropertyManager::getInstance()->changeListeners.subscribe([&](int code) {
        if (code != NData::kShowCurrencyTypeChanged || other) return;
        other = std::make_unique<Testing::RawDb>(dataFile("myPA.db"));
        other->exec("BEGIN EXCLUSIVE;");
    });
    Application::getInstance()->start();
    TestLoop::advance(Application::kSplashDelayMs + SplashScreenWnd::kStartDelayMs + 10);
    c.expect(other != nullptr, "the file was taken after the look, while the settings were read");
    c.expect(info() == L"本地数据文件正被其他程序使用，正在等待：myPA.db",
             "the splash names the file taken during the load: " + Util::wideToAnsi(info()));
    c.expect(!NData::RawPriceAlertList::getInstance()->loaded, "the alerts are not read yet");
    if (letGo) {
        TestLoop::advance(400);
        other->exec("COMMIT;");
        TestLoop::advance(SplashScreenWnd::kBusyPollMs);
        c.expect(info() == L"正在加载本地数据……", "it reads the file once it is let go");
        NData::RawPriceAlertList* alerts = NData::RawPriceAlertList::getInstance();
        c.expect(alerts->loaded && alerts->size() == 1 && alerts->get(0)->id == 7, "with the saved alert");
        TestLoop::advance(SplashScreenWnd::kMinimumMs);
    } else {
        TestLoop::advance(SplashScreenWnd::kBusyWaitMs);
        c.expect(info() == L"本地数据文件正被其他程序使用，本次运行不读取也不保存：myPA.db",
                 "after the wait it goes on without it, and says so: " + Util::wideToAnsi(info()));
        const std::wstring detail = SplashScreenWnd::current() ? SplashScreenWnd::current()->getDetailText() : L"";
        c.expect(detail == L"本次运行的更改不会保存：myPA.db（价格预警）", "and what will not be kept");
        c.expect(!NData::RawPriceAlertList::getInstance()->loaded, "nothing of the file was taken for read");
        TestLoop::advance(SplashScreenWnd::kNoticeMs + SplashScreenWnd::kMinimumMs);
    }
    c.expect(g_frame && ::IsWindowVisible(g_frame->GetHWND()), "the main frame is shown");
    c.doneAbruptly();
}

void startWithoutAMainFrame() {
    ChildChecks c;
    MessageLoopClock::useVirtualTime(1000000);
    CPaintManagerUI::SetResourceZip(L"skin.zip");
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath().c_str());
    Testing::compositionRoot().startDataLayer();
    SplashScreenWnd::setCloseWhenStuck(true);
    int ended = 0;
    Application::setProcessEnder([&](int) { ++ended; });
    Application::getInstance()->start();
    TestLoop::advance(Application::kSplashDelayMs + SplashScreenWnd::kStartDelayMs + SplashScreenWnd::kMinimumMs);
    c.expect(info() == L"交易主窗口尚未建成，关闭此窗口即可退出。", "the splash says the main window is missing");
    TestLoop::advance(SplashScreenWnd::kGiveUpMs);
    c.expect(SplashScreenWnd::current() == nullptr, "with nobody to close it, it closes itself");
    int code = -1;
    c.expect(TestLoop::takeQuit(&code) && code == 0, "and the program quits cleanly");
    c.expect(ended == 0, "without the fallback");
    c.doneAbruptly();
}

void aMainFrameThatNeverBecomesReady() {
    ChildChecks c;
    startProgram(1000000000u);
    TestLoop::advance(Application::kSplashDelayMs + SplashScreenWnd::kStartDelayMs + SplashScreenWnd::kMinimumMs);
    TestLoop::advance(SplashScreenWnd::kMainFramePatienceMs + 100);
    c.expect(info() == L"主窗口未能就绪，关闭此窗口即可退出。", "the splash stops waiting and says so");
    const int steps = TestLoop::advance(1000);
    c.expect(steps < 10, "no more polling");
    c.doneAbruptly();
}

// A load child that never ends.
class Stuck : public OS::Task {
protected:
    void run() override {}
    void onCancel() override { completeCancel(); }
};
class SlowInitialTask : public TASK::InitialTask {
protected:
    void onPrepare() override {
        TASK::InitialTask::onPrepare();
        addTask(std::make_shared<Stuck>());
    }
};

void aLoadPastItsTimeLimitIsCancelledAndAQuickOneIsNot() {
    ChildChecks c;
    MessageLoopClock::useVirtualTime(1000000);
    Testing::compositionRoot().startDataLayer();
    auto slow = std::make_shared<SlowInitialTask>();
    OS::TaskManager::getInstance()->addTask(slow);
    TestLoop::advance(TASK::InitialTask::kTimeoutMs - 1);
    c.expect(slow->getState() == OS::TASK_RUNNING, "running until 10 s");
    TestLoop::advance(1);
    c.expect(slow->getState() == OS::TASK_CANCELLED, "cancelled at 10 s");
    c.expect(slow->getFilesNotRead().empty(), "every table was read before the stuck step");
    auto quick = std::make_shared<TASK::InitialTask>(std::vector<std::string>{"myPA.db"});
    OS::TaskManager::getInstance()->addTask(quick);
    TestLoop::runUntilIdle();
    c.expect(quick->getState() == OS::TASK_SUCCEEDED, "a quick load succeeds");
    TestLoop::advance(2 * TASK::InitialTask::kTimeoutMs);
    c.expect(quick->getState() == OS::TASK_SUCCEEDED, "and stays succeeded past the time limit");
    c.doneAbruptly();
}

}  // namespace

TEST(Startup, TheSplashShowsItsTextsForAtLeast2500MsThenHandsOverToTheMainFrame) {
    ScenarioHome scenario;
    EXPECT_EXIT(firstStartInAnEmptyFolder(), ::testing::ExitedWithCode(0), "checks: all passed");
}

// A damaged store file is never just deleted: its bytes are kept in a copy beside it, named
// with the time, before a new one is made, and the splash says so.
TEST(Startup, ADamagedStoreFileIsKeptAsACopyBeforeANewOneIsMadeAndTheOtherFilesStay) {
    for (const char* file : {"myPA.db", "property.db", "default.db", "version.db", "config.db"}) {
        SCOPED_TRACE(file);
        ScenarioHome scenario;
        EXPECT_EXIT(firstStartInAnEmptyFolder(), ::testing::ExitedWithCode(0), "checks: all passed");
        std::ofstream(dataFile(file), std::ios::binary | std::ios::trunc) << "garbage" << std::string(4096, '\x5a');
        EXPECT_EXIT(startWithADamagedDatabase(file), ::testing::ExitedWithCode(0),
                    std::string("the damaged data file .*") + file + " is kept as " + file +
                        "\\.damaged-(.|\n)*checks: all passed");
    }
}

TEST(Startup, AFolderInPlaceOfAStoreFileIsSetAsideWithWhatItHolds) {
    for (const char* file : {"config.db", "property.db"}) {
        SCOPED_TRACE(file);
        ScenarioHome scenario;
        EXPECT_EXIT(firstStartInAnEmptyFolder(), ::testing::ExitedWithCode(0), "checks: all passed");
        ASSERT_EQ(std::remove(dataFile(file).c_str()), 0);
        ASSERT_EQ(mkdir(dataFile(file).c_str(), 0700), 0);
        std::ofstream(dataFile(file) + "/keep.txt") << "the trader's";
        EXPECT_EXIT(startWithAnUnopenableDatabase(file), ::testing::ExitedWithCode(0), "checks: all passed");
        const std::vector<std::string> copies = copiesOf(file);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(readFile(dataFile(copies[0]) + "/keep.txt"), "the trader's");
    }
}

// A symbolic link to nothing or a FIFO in place of a store file cannot be opened either: it is
// set aside as a folder is, rather than a file made wherever the link points, or the start
// blocked for ever reading the pipe.
TEST(Startup, ALinkToNothingOrAFifoInPlaceOfAStoreFileIsSetAside) {
    struct Case {
        const char* what;
        const char* file;
        bool link;
    } cases[] = {{"a link to nothing", "config.db", true}, {"a FIFO", "myPA.db", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScenarioHome scenario;
        EXPECT_EXIT(firstStartInAnEmptyFolder(), ::testing::ExitedWithCode(0), "checks: all passed");
        ASSERT_EQ(std::remove(dataFile(k.file).c_str()), 0);
        const std::string target = home() + "/moved-away.db";
        if (k.link)
            ASSERT_EQ(::symlink(target.c_str(), dataFile(k.file).c_str()), 0);
        else
            ASSERT_EQ(::mkfifo(dataFile(k.file).c_str(), 0600), 0);
        EXPECT_EXIT(startWithAnUnopenableDatabase(k.file), ::testing::ExitedWithCode(0), "checks: all passed");
        const std::vector<std::string> copies = copiesOf(k.file);
        ASSERT_EQ(copies.size(), 1u);
        struct stat st;
        ASSERT_EQ(::lstat(dataFile(copies[0]).c_str(), &st), 0);
        EXPECT_TRUE(k.link ? S_ISLNK(st.st_mode) : S_ISFIFO(st.st_mode)) << "the copy is what stood there";
        EXPECT_FALSE(exists(target)) << "nothing was made where the link points";
    }
}

TEST(Startup, AStoreFileTheUserMayNotReadIsSetAside) {
    if (!Testing::fileModesCanBindAChild())
        GTEST_SKIP() << "this process may read every file whatever its mode (root), and cannot give that up: "
                        "a file's mode cannot make it unreadable here";
    for (const char* file : {"config.db", "myPA.db"}) {
        SCOPED_TRACE(file);
        ScenarioHome scenario;
        EXPECT_EXIT(firstStartInAnEmptyFolder(), ::testing::ExitedWithCode(0), "checks: all passed");
        const std::string bytes = readFile(dataFile(file));
        ASSERT_FALSE(bytes.empty());
        ASSERT_EQ(::chmod(dataFile(file).c_str(), 0), 0);
        EXPECT_EXIT(startWithAnUnopenableDatabase(file), ::testing::ExitedWithCode(0), "checks: all passed");
        const std::vector<std::string> copies = copiesOf(file);
        ASSERT_EQ(copies.size(), 1u);
        ::chmod(dataFile(copies[0]).c_str(), 0600);
        EXPECT_EQ(readFile(dataFile(copies[0])), bytes) << "the copy holds the trader's bytes";
    }
}

TEST(Startup, AStoreFileThatCanNeitherBeOpenedNorMovedIsNamedOnceAndTheStartGoesOn) {
    if (!Testing::fileModesCanBindAChild())
        GTEST_SKIP() << "this process may write in every folder whatever its mode (root), and cannot give that up: "
                        "a folder's mode cannot keep a file from being moved here";
    ScenarioHome scenario;
    EXPECT_EXIT(firstStartInAnEmptyFolder(), ::testing::ExitedWithCode(0), "checks: all passed");
    ASSERT_EQ(std::remove(dataFile("config.db").c_str()), 0);
    ASSERT_EQ(mkdir((dataFile("config.db")).c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dataFile("config.db") + "/inside").c_str(), 0700), 0);
    ASSERT_EQ(::chmod((home() + "/data").c_str(), 0500), 0);
    EXPECT_EXIT(startWithAnUnopenableDatabaseThatCannotBeMoved(), ::testing::ExitedWithCode(0),
                "config.db could not be moved aside(.|\n)*checks: all passed");
    ::chmod((home() + "/data").c_str(), 0700);
}

TEST(Startup, ADataFileHeldByAnotherProgramIsWaitedForOnceNamedAndNotOverwritten) {
    for (const char* file : {"config.db", "myPA.db"}) {
        SCOPED_TRACE(file);
        ScenarioHome scenario;
        EXPECT_EXIT(firstStartInAnEmptyFolder(), ::testing::ExitedWithCode(0), "checks: all passed");
        const std::string saved = Testing::RawDb(dataFile("config.db")).scalar("select keyvalue from appkey where key='TEMPLATE_CONFIG'");
        ASSERT_EQ(0u, saved.rfind("TEMPLATE_CONFIG;4;5;", 0));
        {
            Testing::RawDb other(dataFile(file));
            other.exec("BEGIN EXCLUSIVE;");
            EXPECT_EXIT(startWithADatabaseHeldByAnotherProgram(file), ::testing::ExitedWithCode(0),
                        "checks: all passed");
            other.exec("COMMIT;");
        }
        EXPECT_EQ(saved,
                  Testing::RawDb(dataFile("config.db")).scalar("select keyvalue from appkey where key='TEMPLATE_CONFIG'"))
            << "the saved templates are as they were";
    }
    ScenarioHome scenario;
    EXPECT_EXIT(firstStartInAnEmptyFolder(), ::testing::ExitedWithCode(0), "checks: all passed");
    EXPECT_EXIT(startWithADatabaseLetGoDuringTheWait(), ::testing::ExitedWithCode(0), "checks: all passed");
}

// Every lock that keeps the run's saves out is seen before the load: a reader in the middle
// of its transaction (a backup tool copying the file) and a writer's BEGIN IMMEDIATE, besides
// the BEGIN EXCLUSIVE above.
TEST(Startup, AReadersOrAWritersLockAtStartIsWaitedForAndNamedToo) {
    const struct {
        const char* name;
        const char* lock;
    } locks[] = {
        {"a reader's transaction", "BEGIN; SELECT count(*) FROM t_priceAlert;"},
        {"BEGIN IMMEDIATE", "BEGIN IMMEDIATE;"},
    };
    for (const auto& l : locks) {
        SCOPED_TRACE(l.name);
        ScenarioHome scenario;
        EXPECT_EXIT(firstStartInAnEmptyFolder(), ::testing::ExitedWithCode(0), "checks: all passed");
        Testing::RawDb other(dataFile("myPA.db"));
        other.exec(l.lock);
        EXPECT_EXIT(startWithADatabaseHeldByAnotherProgram("myPA.db"), ::testing::ExitedWithCode(0),
                    "checks: all passed");
        other.exec("ROLLBACK;");
    }
}

TEST(Startup, AFileTakenBetweenTheLookAndItsLoadIsWaitedForAndReadOrNamed) {
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "let go within the wait" : "held past the wait");
        ScenarioHome scenario;
        EXPECT_EXIT(firstStartInAnEmptyFolder(), ::testing::ExitedWithCode(0), "checks: all passed");
        Testing::RawDb(dataFile("myPA.db"))
            .exec("INSERT INTO t_priceAlert (id, symbol, compare, sound, flash, price, status, price_unit) "
                  "VALUES (7, 'cn.BTC', 1, 1, 1, 65000, 0, 1);");
        EXPECT_EXIT(startWithALockTakenAfterTheLook(letGo), ::testing::ExitedWithCode(0), "checks: all passed");
    }
}

TEST(Startup, WithoutAMainFrameTheSplashSaysSoAndTheProgramEndsWhenItCloses) {
    ScenarioHome scenario;
    EXPECT_EXIT(startWithoutAMainFrame(), ::testing::ExitedWithCode(0), "checks: all passed");
}

TEST(Startup, TheSplashStopsWaitingForAMainFrameThatIsNeverReady) {
    ScenarioHome scenario;
    EXPECT_EXIT(aMainFrameThatNeverBecomesReady(), ::testing::ExitedWithCode(0), "checks: all passed");
}

TEST(Startup, ALoadPastItsTimeLimitIsCancelled) {
    ScenarioHome scenario;
    EXPECT_EXIT(aLoadPastItsTimeLimitIsCancelledAndAQuickOneIsNot(), ::testing::ExitedWithCode(0),
                "checks: all passed");
}
