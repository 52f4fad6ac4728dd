// What a login costs the client beyond the network: the whole chain from the password login
// to the current account (the login, the account's configuration, its user information, and
// making it current), against the loopback exchange over TLS on 127.0.0.1, and beside it the
// same three requests sent bare (transport and decoding only). The counter client_ms is the
// process's CPU time per login (the exchange runs in a process of its own, so the network
// and the peer are not in it).

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "core/Task.h"
#include "core/TaskManager.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/ExchangeList.h"
#include "platform/win32/win32.h"
#include "rest/requests/LoginRequests.h"
#include "rest/tasks/LoginTask.h"
#include "rest/tasks/UserConfigRequestTask.h"
#include "rest/tasks/UserInfoRequestTask.h"
#include "rest/transport/HttpsExchange.h"
#include "tests/support/ExchangeSim.h"

using namespace Velmor;
using namespace Velmor::API;

namespace {

// Borrowed from main, where the exchange lives on the stack; it is set before the benchmarks run
// and is null again before that object is destroyed.
Testing::ExchangeSim* loginSim = nullptr;

// Sums the CPU time of every thread in the process, so time spent blocked waiting for a message
// adds nothing. The result is in milliseconds: 2 s and 500,000,000 ns give 2500.
double loginCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Needs loginSim set and already started, since the port goes into the file. The sites file, the
// environment variable and the CA path are all in place before the exchange list is first asked
// for.
void pointLoginSitesAtSim() {
    const std::string file = loginSim->folder().file("sites.conf");
    const std::string host = "localhost:" + std::to_string(loginSim->port());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before its path is published. Both sites get the same host.
    std::ofstream(file) << "cn " << host << " " << host << "\ncom " << host << " " << host << "\n";
    setenv("VELMOR_SITES_FILE", file.c_str(), 1);
    HttpsExchange::Settings s;
    s.caPath = loginSim->caFile();
    HttpsExchange::setSettings(s);
    NData::ExchangeList::getInstance();
}

// Failure and cancellation count as ended too, otherwise the wait in runLoginStep would go on
// after them; callers check for success themselves.
bool loginStepEnded(const OS::Task& t) {
    const OS::TaskState s = t.getState();
    return s == OS::TASK_SUCCEEDED || s == OS::TASK_FAILED || s == OS::TASK_CANCELLED;
}

template <typename Done>
void pumpLogin(Done done) {
    // The condition is tested before each blocking read, so a step that has already ended needs no
    // further message. Only done() ends the loop.
    while (!done()) {
        MSG msg;
        if (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    }
}

void runLoginStep(const std::shared_ptr<OS::Task>& task) {
    OS::TaskManager::getInstance()->addTask(task);
    pumpLogin([&] { return loginStepEnded(*task); });
}

void BM_LoginToCurrentAccount(benchmark::State& state) {
    NData::AccountManager* manager = NData::AccountManager::getInstance();
    NData::AccountList* accounts = NData::AccountList::getInstance();
    double cpu = 0;
    for (auto _ : state) {
        const double before = loginCpuMs();
        auto login = std::make_shared<LoginTask>("com", "trader@velmor.test", "velmor-demo", false);
        runLoginStep(login);
        // The key is checked along with the state because the account lookup below depends on it.
        if (login->getState() != OS::TASK_SUCCEEDED || login->getAccountKey().empty()) {
            state.SkipWithError("the login failed");
            return;
        }
        auto account = accounts->find(login->getAccountKey());
        auto config = std::make_shared<UserConfigRequestTask>("com", account, login->getCookieStore());
        runLoginStep(config);
        auto info = std::make_shared<TASK::UserInfoRequestTask>(account);
        runLoginStep(info);
        if (info->getState() != OS::TASK_SUCCEEDED) {
            state.SkipWithError("the login chain failed");
            return;
        }
        manager->setCurrentAccount(account);
        // The sum is taken before the logout, and the logout also runs with the benchmark's timer
        // paused, so neither figure includes it. It undoes the login before the next iteration.
        cpu += loginCpuMs() - before;
        state.PauseTiming();
        manager->logout(account->getName());
        state.ResumeTiming();
    }
    state.counters["client_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}
// Real time decides how many iterations run, as this thread mostly waits.
BENCHMARK(BM_LoginToCurrentAccount)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same three requests with nothing of the login's tasks or model around them.
template <typename Request>
void sendBareLoginRequest(Request* rq, std::shared_ptr<API::Url> url, std::shared_ptr<CookieStore>& cookies) {
    bool done = false;
    // Success replaces the caller's cookies with a separate copy of the request's store; failure
    // leaves them as they were and just ends the wait.
    typename Request::SuccessCallback ok = [&](const Request& r, const auto&) {
        cookies = std::make_shared<CookieStore>();
        cookies->copyFrom(*r.getCookieStore());
        done = true;
    };
    typename Request::FailureCallback bad = [&](const Request&, const auto&) { done = true; };
    // The listeners are registered by address and capture locals by reference, so this function
    // must not return before one of them has set done.
    rq->successListeners.add(&ok);
    rq->failureListeners.add(&bad);
    if (cookies) rq->setCookieStore(cookies);
    rq->execute(std::move(url));
    pumpLogin([&] { return done; });
}

void BM_ThreeBareRequests(benchmark::State& state) {
    double cpu = 0;
    for (auto _ : state) {
        const double before = loginCpuMs();
        // Declared inside the loop so that each iteration starts without a session: the login goes
        // out with no cookies, and the two later requests carry what the previous answers left.
        std::shared_ptr<CookieStore> cookies;
        sendBareLoginRequest(new LoginRequest(), LoginRequest::Url::create("com", "trader@velmor.test", "velmor-demo"), cookies);
        auto account = std::make_shared<NData::Account>("trader@velmor.test", "com");
        if (cookies) account->setCookieStore(cookies);
        sendBareLoginRequest(new UserConfigRequest(account), UserConfigRequest::Url::create("com"), cookies);
        sendBareLoginRequest(new UserInfoRequest(), UserInfoRequest::Url::create("com"), cookies);
        cpu += loginCpuMs() - before;
    }
    // Same counter name as the full chain, so the two can be subtracted: 15 against 9 would put 6
    // ms on the tasks and the model.
    state.counters["client_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ThreeBareRequests)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Testing::ExchangeSim s;
    s.start();
    loginSim = &s;
    pointLoginSitesAtSim();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    loginSim = nullptr;
    return 0;
}
