#pragma once
// The application object: the single-instance mutex, the start (hidden window, then the
// splash) and the quit sequence.
//
// Quitting closes the push connections and then ends the main loop; the entry point then
// keeps the data (key store, data model) and returns. When the push connections have not
// closed 5 s after quit, the fallback keeps the data itself and ends the process. A second
// quit while one runs does nothing.
//
// Ownership: one instance, never destroyed (a leaked singleton: nothing of it may run among
// the static destructors while a worker thread still delivers).
// Threading: UI thread only.

#include <functional>

#include "core/Handler.h"
#include "core/ListenerList.h"
#include "core/NoDestructor.h"
#include "platform/win32/win32.h"

class CMainWnd;
namespace Velmor {
namespace NData {
class DataModelSteps;
}
}  // namespace Velmor
class OWindowImplBase;

enum ApplicationState { APPLICATION_CREATED = 0, APPLICATION_STARTED = 1 };

class Application {
public:
    static constexpr unsigned kQuitFallbackMs = 5000;
    static constexpr unsigned kSplashDelayMs = 10;

    static Application* getInstance();

    // Takes the mutex "VelmorMutex". False when another instance holds it: that instance is
    // asked to bring its window to the front. False too when the mutex cannot be made.
    bool isFirstInstance();
    // After isFirstInstance answered false: true when the mutex could not be made at all
    // (rather than being held by another instance).
    bool instanceLockFailed() const { return lockFailed; }
    // Gives the mutex up (the entry point's last step).
    void releaseInstanceMutex();

    // Allowed in state 0 or 1; any other state is a broken invariant (Exception).
    void start();
    void quit();
    bool isQuitting() const { return quitting; }

    int getState() const { return state; }
    // The login window's rule: a current account seen while still 0 starts the application.
    void markStarted();

    OWindowImplBase* getMainFrame() const { return mainFrame; }
    void setMainFrame(OWindowImplBase* frame) { mainFrame = frame; }

    // Closes the chart-template key store (its writes are committed). Safe to call twice.
    static void commitKeyStore();

    // The end of the process, after the main loop: the data layer is taken down, the key
    // store committed and the display stopped; then the background jobs stop (a store write
    // is awaited, a network exchange or download told to stop and awaited only briefly, so a
    // hung server never holds the exit up) and every singleton is destroyed. The
    // single-instance lock goes last: a new start never finds the old process still at work.
    // dataLayer: what the subsystems put into the data layer's teardown (the composition
    // root's steps).
    void shutDown(const Velmor::NData::DataModelSteps& dataLayer);

    // How the quit fallback ends the process (default: _exit, so that no static destructor
    // runs while push threads may still deliver). Tests record instead.
    using ProcessEnder = std::function<void(int exitCode)>;
    static void setProcessEnder(ProcessEnder ender);

    // The window brought to the front when a second start asks: the main frame, else the
    // login window, else the splash. False when none exists (said on stderr).
    static bool raiseVisibleWindow();

private:
    friend class Velmor::OS::NoDestructor<Application>;
    Application() = default;
    void showSplash();
    void onQuitTaskEnded();
    void onQuitTimeout();

    int state = APPLICATION_CREATED;
    HANDLE mutex = nullptr;
    OWindowImplBase* mainFrame = nullptr;
    CMainWnd* hiddenWindow = nullptr;
    bool quitting = false;
    bool lockFailed = false;
    Velmor::OS::Handler handler;
    Velmor::OS::Subscription quitSucceeded;
    Velmor::OS::Subscription quitFailed;
};
