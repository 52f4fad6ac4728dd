// The start-up of the data layer as the program does it, over five databases of 10,000 rows
// each: every model singleton in its order (initializeDataModel, with the data folder and the
// key store), then the loads of the local store (versions, upgrade, saving the versions,
// remembered logins, settings, chart templates, price alerts). The data layer is made once per
// process, so each iteration is a child process of its own; the figure is the start-up inside
// it, not the process start.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/StoreFiles.h"
#include "core/TaskManager.h"
#include "model/AccountList.h"
#include "model/DataModel.h"
#include "model/RawPriceAlertList.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/win32.h"
#include "tasks/LoadLocalDataTask.h"
#include "tests/support/TestRoot.h"

using namespace Velmor;

namespace {

double cpuSeconds() {
    rusage r;
    getrusage(RUSAGE_SELF, &r);
    return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

struct Timing {
    double wall = -1;  // seconds; negative when the load did not take every row
    double cpu = 0;    // seconds of processor time in that span (wall time on a loaded machine waits too)
};

// In the child: the start-up, timed.
Timing startUp() {
    const auto begin = std::chrono::steady_clock::now();
    const double cpuBegin = cpuSeconds();
    Testing::compositionRoot().startDataLayer();
    auto load = std::make_shared<TASK::LoadLocalDataTask>();
    OS::TaskManager::getInstance()->addTask(load);
    while (load->getState() == OS::TASK_RUNNING) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    Timing t;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    t.cpu = cpuSeconds() - cpuBegin;
    const bool complete = load->getState() == OS::TASK_SUCCEEDED && load->getUnreadTables().empty() &&
                          NData::RawPriceAlertList::getInstance()->size() == Bench::kRows &&
                          NData::AccountList::getInstance()->size() == Bench::kRows;
    if (!complete) t.wall = -1;
    return t;
}

// Starts this program again as a child that only times the start-up and writes the timing to
// its standard output. With `hugePages` the child's heap is backed by transparent huge pages
// (glibc's malloc tunable), which spares most of the page faults of a fresh process.
Timing timeChild(const char* self, bool hugePages) {
    int fds[2];
    if (pipe(fds) != 0) return Timing();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        if (hugePages)
            setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
        else
            unsetenv("GLIBC_TUNABLES");
        execl(self, self, "--start-up-child", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    Timing t;
    if (read(fds[0], &t, sizeof t) != sizeof t) t.wall = -1;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return t;
}

const char* g_self = nullptr;

void BM_DataLayerStartUpOver5x10000Rows(benchmark::State& state) {
    const bool hugePages = state.range(0) != 0;
    double cpuTotal = 0;
    for (auto _ : state) {
        const Timing t = timeChild(g_self, hugePages);
        if (t.wall < 0) {
            state.SkipWithError("start-up incomplete");
            break;
        }
        state.SetIterationTime(t.wall);
        cpuTotal += t.cpu;
    }
    state.SetLabel(hugePages ? "heap on huge pages" : "default heap");
    state.counters["cpu_ms"] = benchmark::Counter(cpuTotal * 1000 / std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_DataLayerStartUpOver5x10000Rows)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--start-up-child") {
        Platform::MessageLoopClock::useVirtualTime();
        const Timing t = startUp();
        if (write(1, &t, sizeof t) != sizeof t) _exit(3);
        // The measured part is over: leave without the teardown.
        _exit(0);
    }
    g_self = "/proc/self/exe";
    char tmpl[] = "/tmp/velmor-bench-startup-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    setenv("VELMOR_HOME", tmpl, 1);
    Platform::MessageLoopClock::useVirtualTime();
    Bench::fillFiles();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(tmpl);
    return 0;
}
