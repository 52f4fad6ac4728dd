// The program as a user starts it, on an X display (a private Xvfb when none is set), each
// iteration a fresh process with a fresh application folder:
//   ColdStartToSplash      from the process start to the splash built and shown (its first
//                          text), without the splash's own minimum time;
//   StartUpBeyondSplashTime the start-up with five databases of 10,000 rows, from the splash
//                          shown to the main window shown maximised, less the splash's 2500 ms
//                          minimum: the work the loads and the main window's build add beyond
//                          the time the splash stays anyway.
//   MainFrameBeyondSplashTime the same with an empty application folder.
// The sites are unreachable (the requests fail at once); each run is ended once the main
// window is shown. Its build's longest stage (how long one stage held the UI thread) is
// reported as the counter "longest_stage_ms".
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/StoreFiles.h"
#include "tests/support/XvfbServer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char kShown[] = "Splash: 正在加载本地数据……";
const char kDone[] = "Main window: shown";

std::string freshHome() {
    std::string tmpl = "/tmp/velmor-bench-XXXXXX";
    if (!::mkdtemp(&tmpl[0])) return std::string();
    std::ofstream(tmpl + "/sites.conf") << "cn 127.0.0.1:1 127.0.0.1:1\ncom 127.0.0.1:1 127.0.0.1:1\n";
    return tmpl;
}

// Runs the program; the seconds from its start until each marker appeared on its stdout
// (negative when it never did), and the longest stage of the main window's build in ms.
void runProgram(const std::string& home, double* shown, double* done, double* longestStage = nullptr) {
    *shown = *done = -1;
    if (longestStage) *longestStage = -1;
    setenv("VELMOR_HOME", home.c_str(), 1);
    setenv("VELMOR_SITES_FILE", (home + "/sites.conf").c_str(), 1);
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(VELMOR_PROGRAM), nullptr};
    pid_t pid = 0;
    const auto begin = Clock::now();
    const int rc = posix_spawn(&pid, VELMOR_PROGRAM, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return;
    }
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) {
        text.append(buf, static_cast<size_t>(n));
        const double now = std::chrono::duration<double>(Clock::now() - begin).count();
        if (*shown < 0 && text.find(kShown) != std::string::npos) *shown = now;
        const size_t at = text.find(kDone);
        if (*done < 0 && at != std::string::npos) *done = now;
        // The marker's whole line: "... at most <ms> ms each)".
        if (*done >= 0 && text.find('\n', at) != std::string::npos) {
            const size_t most = text.find("at most ", at);
            if (longestStage && most != std::string::npos) *longestStage = std::atof(text.c_str() + most + 8);
            ::kill(pid, SIGTERM);  // the rest is the program's run
            break;
        }
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

void removeHome(const std::string& home) {
    const std::string cmd = "rm -rf '" + home + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", home.c_str());
}

void ColdStartToSplash(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string home = freshHome();
        double shown = -1, done = -1;
        runProgram(home, &shown, &done);
        removeHome(home);
        state.ResumeTiming();
        if (shown < 0) {
            state.SkipWithError("the splash never showed");
            break;
        }
        state.SetIterationTime(shown);
    }
}
BENCHMARK(ColdStartToSplash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// From the splash shown to the main window shown, less the splash's minimum time (it stays
// 2500 ms after it initialised whatever the loads take).
void beyondSplashTime(benchmark::State& state, bool fiveFullDatabases) {
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string home = freshHome();
        setenv("VELMOR_HOME", home.c_str(), 1);
        if (fiveFullDatabases) Velmor::Bench::fillFiles();
        double shown = -1, done = -1, stage = -1;
        runProgram(home, &shown, &done, &stage);
        removeHome(home);
        state.ResumeTiming();
        if (shown < 0 || done < 0) {
            state.SkipWithError("the start-up did not finish");
            break;
        }
        longest = std::max(longest, stage);
        state.SetIterationTime(std::max(0.0, done - shown - 2.5));
    }
    state.counters["longest_stage_ms"] = longest;
}

void StartUpBeyondSplashTime(benchmark::State& state) { beyondSplashTime(state, true); }
BENCHMARK(StartUpBeyondSplashTime)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void MainFrameBeyondSplashTime(benchmark::State& state) { beyondSplashTime(state, false); }
BENCHMARK(MainFrameBeyondSplashTime)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    Velmor::Testing::XvfbServer xvfb;
    if (!xvfb.startIfNeeded()) std::fprintf(stderr, "no X display (%s): the program runs headless\n", xvfb.error().c_str());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
