/*
 * Runs the message loop for one coin while a report and an interrupt watcher live on the stack
 * around it.
 */
#include "app/MarketRun.h"

#include <cstdio>

#include "app/Application.h"
#include "app/InterruptWatcher.h"
#include "app/PushRunReport.h"
#include "platform/dui/PaintManagerUI.h"

namespace Velmor {

void followMarketUntilInterrupted(const std::string& coinKey) {
    PushRunReport report(coinKey);
    InterruptWatcher interrupt([] {
        Application* app = Application::getInstance();
        // A quit already under way is not started again.
        if (app->isQuitting()) return;
        std::printf("Stopping: closing the push connections\n");
        std::fflush(stdout);
        app->quit();
    });
    std::printf("Following the live market; Ctrl+C stops.\n");
    std::fflush(stdout);
    CPaintManagerUI::MessageLoop();
}

}  // namespace Velmor
