// Process entry point. Until the windows exist, the program starts its data layer against the
// sites of its deployment table (sites.conf), reads the local store, follows the K-lines of the
// main frame's coin for a moment (what the chart will do), says plainly what is there, follows
// the live market on the push connections until Ctrl+C, and takes the data layer down again.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/MarketRun.h"
#include "core/ExitRegistry.h"
#include "core/FileUtil.h"
#include "core/Handler.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "model/DataModel.h"
#include "core/NamePath.h"
#include "model/ExchangeList.h"
#include "model/FrameManager.h"
#include "model/OHLCDataMap.h"
#include "platform/win32/win32.h"
#include "store/AppKeyStore.h"
#include "tasks/DataLayerStartup.h"
#include "tasks/LoadLocalDataTask.h"

using namespace Velmor;

namespace {

// Runs the UI thread's loop until PostQuitMessage.
void runLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void loadLocalStore() {
    auto load = std::make_shared<TASK::LoadLocalDataTask>();
    OS::Subscription succeeded = load->succeeded.subscribe([](const OS::Task&) { PostQuitMessage(0); });
    OS::Subscription failed = load->failed.subscribe([](const OS::Task&) { PostQuitMessage(0); });
    OS::TaskManager::getInstance()->addTask(load);
    if (load->getState() == OS::TASK_RUNNING) runLoop();
    std::printf("Local store: %s\n", Util::nativePath(Util::getAppDataDirectory() + L"/data").c_str());
    for (const std::string& table : load->getUnreadTables())
        std::printf("  could not read %s; the file is kept, the program goes on without it\n", table.c_str());
}

// Follows one coin's 1-minute K-lines until the first poll after the load, or 20 s.
void followKLines(const std::string& coinKey) {
    const std::string series = coinKey + ".01m";
    NData::OHLCDataMap* map = NData::OHLCDataMap::getInstance();
    int updates = 0;
    OS::Subscription updated = map->groupUpdated.subscribe([&](NData::OHLCDataMap& m, const std::string& key) {
        if (key != coinKey) return;
        const auto& bars = *m.get(series)->getBuffer();
        if (bars.isEmpty()) return;
        const NData::OHLCDataItem& b = bars.last();
        std::printf("K-lines %s: %d bars, newest %s open %.2f high %.2f low %.2f close %.2f volume %.4f\n",
                    series.c_str(), bars.size(), Util::formatLocalTime(b.time / 1000).c_str(), b.open, b.high,
                    b.low, b.close, b.volume);
        if (++updates == 2) PostQuitMessage(0);
    });
    OS::Handler deadline;
    deadline.postDelayed([] { PostQuitMessage(0); }, 20000);
    std::printf("K-lines %s: loading from %s\n", series.c_str(),
                NData::ExchangeList::getInstance()->get(NData::NamePath(coinKey).getPart(0))->webHost.c_str());
    map->acquire(series);
    runLoop();
    if (updates == 0) std::printf("K-lines %s: no answer from the site\n", series.c_str());
    map->release(series);
}

}  // namespace

int main() {
    // Lazily created singletons are destroyed by the exit registry once main has returned.
    std::atexit(OS::runExitCallbacks);
    std::printf("Velmor 2.1.0\n");

    TASK::installDataLayerSteps();
    NData::initializeDataModel();
    TASK::connectDataLayerServices();
    loadLocalStore();

    // The main window's frame decides which coin the chart shows.
    NData::FrameManager* frames = NData::FrameManager::getInstance();
    const std::string coinKey = frames->addFrame("frame0", nullptr)->coinKey;
    followKLines(coinKey);

    std::printf("Not built yet, so not started:");
    for (NData::DataModelStep step : NData::pendingDataModelSteps())
        std::printf(" %s", NData::dataModelStepName(step));
    std::printf("\nThe trading windows are not built yet.\n");
    followMarketUntilInterrupted(coinKey);
    frames->removeFrame("frame0");

    NData::releaseDataModel();
    DB::AppKeyStore::getInstance()->close();
    return 0;
}
