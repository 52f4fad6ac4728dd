/*
 * Runs the program's life from the instance lock to the exit. isFirstInstance() comes first,
 * start() makes the hidden window and schedules the splash, and quit() sets two things racing: a
 * QuitTask and a fallback timer. If the task ends first, the timer is cancelled and the ordinary
 * way out through shutDown() is left free; if the timer fires first, onQuitTimeout() closes the
 * key store, gives up the mutex and ends the process itself. The flag set by quit() is what
 * showSplash() and later quit() calls look at.
 */
#include "app/Application.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app/CMainWnd.h"
#include "app/QuitTask.h"
#include "app/SplashScreenWnd.h"
#include "core/Exception.h"
#include "core/ExitRegistry.h"
#include "core/NoDestructor.h"
#include "core/TaskManager.h"
#include "model/DataModel.h"
#include "platform/display/DisplayBackend.h"
#include "platform/system/SingleInstance.h"
#include "platform/system/system.h"
#include "store/AppKeyStore.h"

namespace {

Application::ProcessEnder& processEnder() {
    // Built on first use with the _exit default; the caller gets a reference, which is how
    // setProcessEnder() replaces the function in place.
    static Velmor::OS::NoDestructor<Application::ProcessEnder> ender([](int code) { ::_exit(code); });
    return *ender;
}

}  // namespace

Application* Application::getInstance() {
    // Never destroyed: a quit may still be under way while the process exits.
    static Velmor::OS::NoDestructor<Application> app;
    return app.get();
}

bool Application::raiseVisibleWindow() {
    const wchar_t* classes[] = {L"VelmorMainFrameWnd", L"VelmorLoginWnd", L"VelmorSplashScreenWnd"};
    for (const wchar_t* cls : classes) {
        HWND w = ::FindWindowW(cls, nullptr);
        if (!w) continue;
        ::SetForegroundWindow(w);
        ::SendMessageW(w, WM_SYSCOMMAND, SC_RESTORE, 0);
        ::BringWindowToTop(w);
        std::printf("Another start asked for the program: its window is brought to the front.\n");
        std::fflush(stdout);
        return true;
    }
    std::fprintf(stderr, "velmor: another start asked for this window, but none is open (the program is %s)\n",
                 getInstance()->isQuitting() ? "quitting" : "starting");
    return false;
}

bool Application::isFirstInstance() {
    mutex = ::OpenMutexW(MUTEX_ALL_ACCESS, TRUE, L"VelmorMutex");
    if (!mutex) {
        // CreateMutexW also succeeds when the name already exists: it then returns a handle to
        // that mutex and sets ERROR_ALREADY_EXISTS. The last error is therefore read straight
        // afterwards, before another call can change it.
        mutex = ::CreateMutexW(nullptr, TRUE, L"VelmorMutex");
        if (!mutex) {
            lockFailed = true;
            return false;
        }
        // A mutex made between our look and our creation belongs to the other start.
        if (::GetLastError() == ERROR_ALREADY_EXISTS) return false;
        // Installed only by the start that won the lock, since it is the one whose windows can be
        // raised.
        Velmor::Platform::setRaiseHandler([] { raiseVisibleWindow(); });
        return true;
    }
    // The other instance was asked to come to the front (it is in another process: its
    // windows are not ours to find).
    return false;
}

void Application::releaseInstanceMutex() {
    if (!mutex) return;
    ::ReleaseMutex(mutex);
    ::CloseHandle(mutex);
    // Cleared so that a second call, for example after shutDown() has already released the lock,
    // returns at once.
    mutex = nullptr;
}

void Application::markStarted() {
    if (state == APPLICATION_CREATED) state = APPLICATION_STARTED;
}

void Application::start() {
    // State 1 is accepted because markStarted() may have moved it there before start() runs.
    if (state != APPLICATION_STARTED) {
        if (state != APPLICATION_CREATED) throw Velmor::OS::Exception();
        state = APPLICATION_STARTED;
    }
    // A repeated start() keeps the hidden window it has and only schedules the splash again.
    if (!hiddenWindow) {
        hiddenWindow = new CMainWnd;
        hiddenWindow->Create(nullptr, L"", 0, 0, 0, 0, 0, 0);
        hiddenWindow->CenterWindow();
        hiddenWindow->ShowWindow(false, true);
    }
    handler.postDelayed([this] { showSplash(); }, kSplashDelayMs);
}

void Application::showSplash() {
    // quit() can arrive within the 10 ms delay; no splash is made then.
    if (quitting) return;
    SplashScreenWnd* splash = SplashScreenWnd::create();
    if (splash) splash->ShowWindow(true, true);
}

void Application::quit() {
    if (quitting) return;
    quitting = true;
    // From here getMainFrame() answers null, so code such as the update prompt no longer picks up
    // the closing frame as its owner.
    mainFrame = nullptr;
    // The timer is armed and both outcomes are subscribed before addTask(), so neither a task that
    // hangs nor one that ends quickly is missed.
    handler.postDelayed([this] { onQuitTimeout(); }, kQuitFallbackMs);
    auto task = std::make_shared<QuitTask>();
    quitSucceeded = task->succeeded.subscribe([this](const Velmor::OS::Task&) { onQuitTaskEnded(); });
    quitFailed = task->failed.subscribe([this](const Velmor::OS::Task&) { onQuitTaskEnded(); });
    Velmor::OS::TaskManager::getInstance()->addTask(task);
}

void Application::onQuitTaskEnded() {
    quitSucceeded.reset();
    quitFailed.reset();
    // Without this the fallback could still fire 5 s after quit() and cut the ordinary shutdown
    // short.
    handler.removeCallbacks();
}

void Application::onQuitTimeout() {
    // Dropped first, so that a task ending late no longer calls back into this object.
    quitSucceeded.reset();
    quitFailed.reset();
    std::fprintf(stderr, "velmor: the push connections did not close within %u s; ending without them\n",
                 kQuitFallbackMs / 1000);
    // What the user made (chart templates) is kept before the process ends.
    commitKeyStore();
    releaseInstanceMutex();
    processEnder()(0);
}

void Application::shutDown(const Velmor::NData::DataModelSteps& dataLayer) {
    // The key store is reached through its getInstance(), so it must be closed before
    // runExitCallbacks() takes the singletons down.
    Velmor::NData::releaseDataModel(dataLayer);
    commitKeyStore();
    Velmor::Platform::stopDisplay();
    // First of all the pools' stop (registered before any singleton), then the singletons.
    Velmor::OS::runExitCallbacks();
    releaseInstanceMutex();
}

void Application::commitKeyStore() {
    Velmor::DB::AppKeyStore* store = Velmor::DB::AppKeyStore::getInstance();
    // The check lets both the timeout path and shutDown() call this: a store already closed is
    // left alone.
    if (store->isOpen()) store->close();
}

void Application::setProcessEnder(ProcessEnder ender) { processEnder() = std::move(ender); }
