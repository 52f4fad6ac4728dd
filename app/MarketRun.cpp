#include "app/MarketRun.h"

#include <cstdio>
#include <memory>

#include "app/InterruptWatcher.h"
#include "app/PushRunReport.h"
#include "core/TaskManager.h"
#include "platform/win32/win32.h"
#include "push/CloseAllSioClientsTask.h"

namespace Velmor {

void followMarketUntilInterrupted(const std::string& coinKey) {
    PushRunReport report(coinKey);
    std::shared_ptr<SIO::CloseAllSioClientsTask> closing;
    OS::Subscription closed;
    InterruptWatcher interrupt([&] {
        if (closing) return;
        std::printf("Stopping: closing the push connections\n");
        std::fflush(stdout);
        closing = std::make_shared<SIO::CloseAllSioClientsTask>();
        closed = closing->stateChanged.subscribe([](const OS::Task& t) {
            if (t.getState() != OS::TASK_RUNNING) PostQuitMessage(0);
        });
        OS::TaskManager::getInstance()->addTask(closing);
    });
    std::printf("Following the live market; Ctrl+C stops.\n");
    std::fflush(stdout);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace Velmor
