// Process entry point. Until the windows exist, the program starts the core runtime, proves its
// message loop and worker pool with one round trip, and says plainly what is there.
#include <cstdio>
#include <cstdlib>

#include "core/ExitRegistry.h"
#include "core/FileUtil.h"
#include "core/StaticExecutors.h"
#include "core/StaticHandlers.h"
#include "platform/win32/win32.h"

using namespace Velmor::OS;

int main() {
    // Lazily created singletons are destroyed by the exit registry once main has returned.
    std::atexit(runExitCallbacks);

    std::printf("Velmor 2.1.0\n");

    // One job on the shared request pool, its result back on the UI thread's loop: the path
    // every REST reply takes.
    getSharedPool().execute([] {
        getResultsHandler().post([] {
            std::printf("Core runtime: message loop and shared request pool answer.\n");
            PostQuitMessage(0);
        });
    });
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }

    std::printf("Application folder: %s\n", Velmor::Util::nativePath(Velmor::Util::getAppDataDirectory()).c_str());
    std::printf("The trading windows are not built yet; nothing else runs.\n");
    return static_cast<int>(msg.wParam);
}
