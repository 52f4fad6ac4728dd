// Process entry point: crash filter, single instance, window library and data layer, the
// composition of the windows, then the application's start (hidden window, splash, start-up
// loads, main frame) and the message loop until the program quits (the main frame closed,
// or Ctrl+C on the terminal, which also gets a report of the live market every few seconds);
// after the loop, the windows still open go, then the data layer, and the key store is
// closed.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CrashFilter.h"
#include "app/MarketRun.h"
#include "app/SplashScreenWnd.h"
#include "core/ExitRegistry.h"
#include "core/FileUtil.h"
#include "core/StringUtil.h"
#include "model/DataModel.h"
#include "model/ExchangeList.h"
#include "model/SiteHosts.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/X11Clipboard.h"
#include "platform/dui/Clipboard.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/system/ShellPolicy.h"
#include "platform/system/system.h"
#include "platform/win32/WindowHost.h"
#include "program/CompositionRoot.h"
#include "program/ShellWiring.h"

using namespace Velmor;

namespace {

// The shell opens links only on the sites' hosts.
void allowSiteHostsInShell() {
    std::vector<std::string> hosts;
    NData::ExchangeList* sites = NData::ExchangeList::getInstance();
    for (int i = 0; sites && i < sites->size(); ++i) {
        std::string host = sites->get(i)->webHost;
        const size_t colon = host.rfind(':');
        if (colon != std::string::npos) host.erase(colon);
        hosts.push_back(host);
    }
    Platform::setAllowedShellHosts(hosts);
}

// Windows still open when the loop has ended (the main frame after Ctrl+C, a popup) go
// before the data layer they listen to: owned windows first, then their owners.
void destroyRemainingWindows() {
    for (HWND h : Platform::topLevelWindows())
        if (::IsWindow(h)) ::DestroyWindow(h);
}

}  // namespace

int main() {
    // First of all: a fault from here on leaves a report and no core file.
    installCrashFilter();
    // A reader that went away (the X server, whoever read the output) is a write error its
    // writer handles, never the end of the process: the quit that commits the stores still runs.
    ::signal(SIGPIPE, SIG_IGN);
    ::ImmDisableIME(static_cast<DWORD>(-1));
    ::DeleteFileW((Util::getAppDataDirectory() + L"/log.txt").c_str());
    // Lazily created singletons are destroyed by the exit registry once main has returned.
    std::atexit(OS::runExitCallbacks);

    // A deployment table that names other hosts but cannot be read whole refuses the start:
    // never the production hosts in its place.
    try {
        NData::SiteHostTable::load();
    } catch (const NData::SiteTableError& e) {
        std::fprintf(stderr, "velmor: %s; the program does not start\n", e.what());
        return 1;
    }

    Application* app = Application::getInstance();
    if (!app->isFirstInstance()) {
        if (app->instanceLockFailed()) {
            std::fprintf(stderr, "velmor: the single-instance lock in %s could not be made; the program does not start\n",
                         Util::nativePath(Util::getAppDataDirectory()).c_str());
            return 1;
        }
        std::printf("Velmor is already running: its window is brought to the front.\n");
        return 0;
    }

    Platform::startDisplay();
    // The edits copy to and paste from the desktop's clipboard, so that a price copied in a
    // browser or a chat can be pasted into a form, and a figure copied here pasted elsewhere.
    Dui::Clipboard::setProvider(&Platform::clipboardText, &Platform::setClipboardText);
    // The X server gone: the quit sequence, as for Ctrl+C, so that the stores are committed.
    Platform::setDisplayLostHandler([] {
        Application* a = Application::getInstance();
        if (a->isQuitting()) return;
        std::printf("The X display went away: closing the push connections\n");
        std::fflush(stdout);
        a->quit();
    });
    CPaintManagerUI::SetInstance(nullptr);
    CPaintManagerUI::SetResourceZip(L"skin.zip", false);
    CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"skin").c_str());
    // What the splash says goes to the terminal too.
    SplashScreenWnd::setEchoToConsole(true);
    // Without a screen nobody closes the splash: the run goes on until Ctrl+C.
    SplashScreenWnd::setCloseWhenStuck(false);

    CompositionRoot root;
    root.startDataLayer();
    allowSiteHostsInShell();
    // The windows' part of the wiring (the root is built without the windows): the main
    // frame's and the chart's window factories, the login window on an expired session.
    ShellWiring shell;

    app->start();
    // The console follows the coin the main frame starts on.
    followMarketUntilInterrupted("cn.BTC");
    destroyRemainingWindows();
    // The data layer, the key store and the display go; the single-instance lock last.
    app->shutDown(root.dataModelSteps());
    // An end forced by the lost display still says so to whoever started the program.
    return Platform::displayWasLost() ? 1 : 0;
}
