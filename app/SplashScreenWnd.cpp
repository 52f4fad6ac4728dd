#include "app/SplashScreenWnd.h"

#include <cstdio>

#include "app/Application.h"
#include "app/AutoUpdateTask.h"
#include "app/MainFrameStep.h"
#include "app/Version.h"
#include "app/controls/CGifUI.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "platform/win32/MessageLoopClock.h"
#include "store/DataFileProbe.h"
#include "store/StorePaths.h"
#include "tasks/ActivityTask.h"
#include "tasks/CreateDataPathTask.h"
#include "tasks/InitialTask.h"
#include "tasks/SetAsideDataFilesTask.h"
#include "tasks/TickerInfoRequestTask.h"

using Velmor::OS::Task;
using Velmor::OS::TaskManager;
using Velmor::Platform::MessageLoopClock;
using Velmor::TASK::InitialTask;
using Velmor::TASK::SetAsideDataFilesTask;

namespace {

SplashScreenWnd* g_splash = nullptr;
bool g_echo = false;
bool g_closeWhenStuck = false;

const wchar_t kLoadingText[] = L"正在加载本地数据……";
const wchar_t kInitialisingText[] = L"正在初始化……";
const wchar_t kSlowText[] = L"加载本地数据超时，正在重试……";
const wchar_t kGiveUpText[] = L"无法加载本地数据，程序即将退出。";
const wchar_t kNoMainFrameText[] = L"交易主窗口尚未建成，关闭此窗口即可退出。";
const wchar_t kMainFrameLateText[] = L"主窗口未能就绪，关闭此窗口即可退出。";

const wchar_t kFilesInUseText[] = L"本地数据文件正被其他程序使用，正在等待：";
const wchar_t kWithoutFilesText[] = L"本地数据文件正被其他程序使用，本次运行不读取也不保存：";

// What the trader loses of a file that is not read in this run.
std::wstring whatFileHolds(const std::string& file) { return Velmor::DB::whatDataFileHolds(file); }

std::wstring joined(const std::vector<std::string>& names) {
    std::wstring out;
    for (const std::string& n : names) out += (out.empty() ? L"" : L"、") + Velmor::Util::utf8ToWide(n);
    return out;
}

}  // namespace

SplashScreenWnd* SplashScreenWnd::create() {
    SplashScreenWnd* splash = new SplashScreenWnd;
    if (!splash->Create(nullptr, L"SplashScreenWnd", 0x96C80000, 0, 0, 0, 0, 0)) {
        delete splash;
        return nullptr;
    }
    splash->CenterWindow();
    return splash;
}

SplashScreenWnd* SplashScreenWnd::current() { return g_splash; }

SplashScreenWnd::SplashScreenWnd() { g_splash = this; }

SplashScreenWnd::~SplashScreenWnd() {
    if (g_splash == this) g_splash = nullptr;
    loadEnded.reset();
    if (mainShown) {
        TaskManager::getInstance()->addTask(std::make_shared<Velmor::TASK::ActivityTask>());
    } else {
        // Closed before there was a main window: the user wants out.
        Application::getInstance()->quit();
    }
}

std::wstring SplashScreenWnd::getInfoText() const { return info ? info->GetText() : std::wstring(); }
std::wstring SplashScreenWnd::getDetailText() const { return detail ? detail->GetText() : std::wstring(); }
std::wstring SplashScreenWnd::getVersionText() const { return version ? version->GetText() : std::wstring(); }

void SplashScreenWnd::setEchoToConsole(bool echo) { g_echo = echo; }
void SplashScreenWnd::setCloseWhenStuck(bool close) { g_closeWhenStuck = close; }

void SplashScreenWnd::setInfo(const std::wstring& text) {
    if (info) info->SetText(text.c_str());
    if (g_echo) {
        std::printf("Splash: %s\n", Velmor::Util::wideToAnsi(text).c_str());
        std::fflush(stdout);
    }
}

void SplashScreenWnd::setDetail(const std::wstring& text) {
    if (detail) detail->SetText(text.c_str());
    if (g_echo && !text.empty()) {
        std::printf("Splash: %s\n", Velmor::Util::wideToAnsi(text).c_str());
        std::fflush(stdout);
    }
}

void SplashScreenWnd::stopLoadingImage() {
    if (loadingImage) loadingImage->stop();
}

void SplashScreenWnd::stuck(const std::wstring& text) {
    setInfo(text);
    stopLoadingImage();
    if (g_closeWhenStuck) handler.postDelayed([this] { Close(IDCANCEL); }, kGiveUpMs);
}

void SplashScreenWnd::InitWindow() {
    minimumTimeElapsed = false;
    dataLoaded = false;
    version = m_PaintManager.FindControl(L"version");
    info = m_PaintManager.FindControl(L"info");
    detail = m_PaintManager.FindControl(L"detail");
    const std::wstring versionText = Velmor::Util::ansiToWide(std::string("Version ") + kVelmorVersion);
    if (version) version->SetText(versionText.c_str());
    if (g_echo) std::printf("Splash: %s\n", Velmor::Util::wideToAnsi(versionText).c_str());
    setInfo(kLoadingText);
    loadingImage = dynamic_cast<CGifUI*>(m_PaintManager.FindControl(L"loading"));
    if (loadingImage) loadingImage->play();
    handler.postDelayed([this] { startLoading(); }, kStartDelayMs);
}

void SplashScreenWnd::startLoading() {
    waitForDataFiles();
    Velmor::TASK::TickerInfoRequestTask::startNew();
    handler.postDelayed([this] { onMinimumTimeElapsed(); }, kMinimumMs);
}

void SplashScreenWnd::waitForDataFiles() {
    const std::string folder = Velmor::TASK::CreateDataPathTask::dataFolder();
    std::vector<std::string> held;
    std::vector<std::string> free;
    for (const std::string& file : filesToRead.empty() ? InitialTask::dataFiles() : filesToRead)
        (Velmor::DB::dataFileInUse(folder + "/" + file) ? held : free).push_back(file);
    if (held.empty()) {
        if (waitedForFilesMs > 0) setInfo(kLoadingText);
        runInitialTask(filesToRead);
        return;
    }
    if (waitedForFilesMs >= kBusyWaitMs) {
        // Going on without them: what they hold is not read, so nothing of this run may be
        // written over it, and the trader is told what will not be kept.
        filesInUse.insert(filesInUse.end(), held.begin(), held.end());
        std::wstring lost;
        for (const std::string& file : filesInUse)
            lost += (lost.empty() ? L"" : L"、") + Velmor::Util::utf8ToWide(file) + L"（" + whatFileHolds(file) + L"）";
        std::fprintf(stderr,
                     "velmor: %s still held by another program after %u s; the start goes on without reading it, "
                     "and this run's changes to it are not kept\n",
                     Velmor::Util::wideToAnsi(joined(held)).c_str(), kBusyWaitMs / 1000);
        setInfo(kWithoutFilesText + joined(filesInUse));
        setDetail(L"本次运行的更改不会保存：" + lost);
        // A second look reads only the files that met a lock, and of those only the ones
        // let go by now.
        if (!filesToRead.empty() && free.empty()) return dataReadyAfterNotice();
        runInitialTask(filesToRead.empty() ? std::vector<std::string>() : free);
        return;
    }
    const std::wstring text = kFilesInUseText + joined(held);
    if (getInfoText() != text) {
        std::fprintf(stderr, "velmor: %s is held by another program; waiting for it\n",
                     Velmor::Util::wideToAnsi(joined(held)).c_str());
        setInfo(text);
    }
    waitedForFilesMs += kBusyPollMs;
    handler.postDelayed([this] { waitForDataFiles(); }, kBusyPollMs);
}

void SplashScreenWnd::waitToReadAgain(const std::vector<std::string>& files) {
    filesToRead = files;
    std::fprintf(stderr, "velmor: %s was taken by another program while it was read; the start waits for it\n",
                 Velmor::Util::wideToAnsi(joined(files)).c_str());
    setInfo(kFilesInUseText + joined(files));
    // Looked at again after a poll, never at once: a lock that keeps coming back must not
    // turn into loads without end, and the time counts against the start's wait.
    waitedForFilesMs += kBusyPollMs;
    handler.postDelayed([this] { waitForDataFiles(); }, kBusyPollMs);
}

void SplashScreenWnd::runInitialTask(std::vector<std::string> onlyFiles) {
    loading = std::make_shared<InitialTask>(std::move(onlyFiles), filesInUse);
    std::weak_ptr<InitialTask> weak = loading;
    loadEnded = loading->stateChanged.subscribe([this, weak](const Task& t) {
        const auto s = t.getState();
        if (s == Velmor::OS::TASK_SUCCEEDED || s == Velmor::OS::TASK_FAILED || s == Velmor::OS::TASK_CANCELLED)
            if (auto task = weak.lock()) handler.post([this, task] { onInitialTaskEnded(task); });
    });
    TaskManager::getInstance()->addTask(loading);
}

void SplashScreenWnd::onInitialTaskEnded(const std::shared_ptr<InitialTask>& task) {
    loadEnded.reset();
    loading.reset();
    if (task->getState() == Velmor::OS::TASK_SUCCEEDED && task->getDamagedFiles().empty()) {
        // A file that was free at the look before the load may have been taken since (a lock
        // that comes and goes): the tables that met a lock are read again once the file is
        // let go, within what is left of the start's wait, or named as not read.
        const std::vector<std::string> notRead = task->getFilesNotRead();
        if (!notRead.empty()) return waitToReadAgain(notRead);
        // The user reads which files this run leaves alone before the start goes on.
        return filesInUse.empty() ? dataReady() : dataReadyAfterNotice();
    }
    if (retryCount++ > 0) return giveUp();
    if (task->getState() != Velmor::OS::TASK_SUCCEEDED) {
        // Too slow (or stopped): the files may be fine; read again what was not read,
        // deleting nothing.
        std::fprintf(stderr, "velmor: loading the local data took over %u s; trying once more\n",
                     InitialTask::kTimeoutMs / 1000);
        setInfo(kSlowText);
        std::vector<std::string> notRead = task->getFilesNotRead();
        if (notRead.empty()) return dataReady();
        runInitialTask(std::move(notRead));
        return;
    }
    setAside(task->getDamagedFiles());
}

void SplashScreenWnd::setAside(const std::vector<std::string>& damaged) {
    // The damaged files' bytes are kept beside them under a name with the time before a new
    // file is made under the old name: a trader's remembered logins, alerts or templates can
    // still be got back from the copy. The same goes for a file that cannot be opened at all
    // (a folder in its place, a file the user may not read).
    auto task = std::make_shared<SetAsideDataFilesTask>(damaged, MessageLoopClock::wallTime());
    TaskManager::getInstance()->addTask(task);
    const std::string folder = Velmor::TASK::CreateDataPathTask::dataFolder();
    std::wstring copies;
    std::vector<std::string> moved;
    for (const SetAsideDataFilesTask::Copy& c : task->getCopies()) {
        moved.push_back(c.file);
        copies += (copies.empty() ? L"" : L"、") + Velmor::Util::utf8ToWide(c.file + " → " + c.copy);
        std::fprintf(stderr, "velmor: the damaged data file %s/%s is kept as %s; a new one is made\n", folder.c_str(),
                     c.file.c_str(), c.copy.c_str());
    }
    const std::vector<std::string>& kept = task->getNotMoved();
    if (!kept.empty()) {
        // Left where it is, untouched: nothing of it is read, and nothing the trader changes in
        // this run can be kept in it. Said here, once, rather than at every write it refuses.
        copies += (copies.empty() ? L"" : L"；") + std::wstring(L"无法另存，本次运行的更改不会保存：") + joined(kept);
    }
    setInfo(moved.empty() ? L"本地数据文件已损坏或无法打开，且无法另存，已原样保留"
                          : L"本地数据文件已损坏或无法打开，已在数据文件夹中另存副本，正在重新建立……");
    setDetail(copies);
    // The user reads what was done before the start goes on.
    if (moved.empty()) return dataReadyAfterNotice();
    handler.postDelayed([this, moved] { runInitialTask(moved); }, kNoticeMs);
}

void SplashScreenWnd::dataReady() {
    dataLoaded = true;
    tryFinish();
}

void SplashScreenWnd::dataReadyAfterNotice() {
    handler.postDelayed([this] { dataReady(); }, kNoticeMs);
}

void SplashScreenWnd::giveUp() {
    std::fprintf(stderr, "velmor: the local data could not be loaded twice; the program ends\n");
    setInfo(kGiveUpText);
    stopLoadingImage();
    handler.postDelayed([] { Application::getInstance()->quit(); }, kGiveUpMs);
}

void SplashScreenWnd::onMinimumTimeElapsed() {
    minimumTimeElapsed = true;
    tryFinish();
}

void SplashScreenWnd::tryFinish() {
    if (!minimumTimeElapsed || !dataLoaded) return;
    if (!mainFrameStep()) {
        stuck(kNoMainFrameText);
        return;
    }
    setInfo(kInitialisingText);
    handler.postDelayed([this] { showMainWhenReady(); }, kShowPollMs);
}

void SplashScreenWnd::showMainWhenReady() {
    OWindowImplBase* frame = mainFrameStep().getInstance();
    if (!frame || !mainFrameStep().isReady(frame)) {
        waitedForMainMs += kShowPollMs;
        if (waitedForMainMs >= kMainFramePatienceMs) {
            std::fprintf(stderr, "velmor: the main window was not ready after %u s\n", kMainFramePatienceMs / 1000);
            stuck(kMainFrameLateText);
            return;
        }
        handler.postDelayed([this] { showMainWhenReady(); }, kShowPollMs);
        return;
    }
    ::ShowWindow(frame->GetHWND(), SW_SHOWMAXIMIZED);
    mainShown = true;
    TaskManager::getInstance()->addTask(std::make_shared<Velmor::TASK::AutoUpdateTask>());
    Close(IDOK);
}
