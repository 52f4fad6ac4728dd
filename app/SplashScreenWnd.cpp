#include "app/SplashScreenWnd.h"

#include <cstdio>

#include "app/Application.h"
#include "app/AutoUpdateTask.h"
#include "app/MainFrameStep.h"
#include "app/Version.h"
#include "app/controls/CGifUI.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "tasks/ActivityTask.h"
#include "tasks/InitialTask.h"
#include "tasks/RemoveUserDataTask.h"
#include "tasks/TickerInfoRequestTask.h"

using Velmor::OS::Task;
using Velmor::OS::TaskManager;
using Velmor::TASK::InitialTask;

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
    const std::wstring versionText = Velmor::Util::ansiToWide(std::string("Version ") + kVelmorVersion);
    if (version) version->SetText(versionText.c_str());
    if (g_echo) std::printf("Splash: %s\n", Velmor::Util::wideToAnsi(versionText).c_str());
    setInfo(kLoadingText);
    loadingImage = dynamic_cast<CGifUI*>(m_PaintManager.FindControl(L"loading"));
    if (loadingImage) loadingImage->play();
    handler.postDelayed([this] { startLoading(); }, kStartDelayMs);
}

void SplashScreenWnd::startLoading() {
    runInitialTask({});
    Velmor::TASK::TickerInfoRequestTask::startNew();
    handler.postDelayed([this] { onMinimumTimeElapsed(); }, kMinimumMs);
}

void SplashScreenWnd::runInitialTask(std::vector<std::string> onlyFiles) {
    loading = std::make_shared<InitialTask>(std::move(onlyFiles));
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
        // Tables that could not be read just now were named on stderr and are kept; the
        // program goes on without their rows.
        dataLoaded = true;
        tryFinish();
        return;
    }
    if (retryCount++ > 0) return giveUp();
    if (task->getState() != Velmor::OS::TASK_SUCCEEDED) {
        // Too slow (or stopped): the files may be fine; read again what was not read,
        // deleting nothing.
        std::fprintf(stderr, "velmor: loading the local data took over %u s; trying once more\n",
                     InitialTask::kTimeoutMs / 1000);
        setInfo(kSlowText);
        std::vector<std::string> notRead = task->getFilesNotRead();
        if (notRead.empty()) {
            dataLoaded = true;
            tryFinish();
            return;
        }
        runInitialTask(std::move(notRead));
        return;
    }
    const std::vector<std::string> damaged = task->getDamagedFiles();
    setInfo(L"本地数据文件已损坏（" + joined(damaged) + L"），将删除这些文件后重新加载……");
    std::fprintf(stderr, "velmor: damaged data files are removed and their tables loaded again:");
    for (const std::string& f : damaged) std::fprintf(stderr, " %s", f.c_str());
    std::fprintf(stderr, "\n");
    // The user reads what goes before it goes.
    handler.postDelayed([this, damaged] { retry(damaged); }, kNoticeMs);
}

void SplashScreenWnd::retry(std::vector<std::string> damaged) {
    auto remove = std::make_shared<Velmor::TASK::RemoveUserDataTask>(damaged);
    TaskManager::getInstance()->addTask(remove);
    setInfo(kLoadingText);
    runInitialTask(std::move(damaged));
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
