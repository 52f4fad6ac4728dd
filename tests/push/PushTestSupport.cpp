/*
 * Connects the push tests to a simulated exchange and lets one thread act as the UI thread while
 * network threads work. SetUp of the environment writes a site table pointing both sites at the
 * sim's port, then installs its CA file and short reconnect delays. Waiting rests on pumpUntil,
 * which alternates between draining the loop and blocking for a message, with a helper thread
 * bounding the block. Queries go through control, whose JSON answer is copied into plain structs.
 */
#include "tests/push/PushTestSupport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "model/ExchangeList.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/win32.h"
#include "push/SioClient.h"
#include "rest/transport/HttpsExchange.h"
#include "store/PropertyManager.h"
#include "tests/support/SimEnvironment.h"

namespace PushTest {

using Velmor::Testing::ExchangeSim;

ExchangeSim& sim() { return Velmor::Testing::SimEnvironment::sim(); }

std::string hostOf(const std::string& site) { return site == "cn" ? "localhost" : "127.0.0.1"; }

void PushEnvironment::SetUp() {
    ExchangeSim& s = sim();
    const std::string file = s.folder().file("sites.conf");
    const std::string port = std::to_string(s.port());
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before its path is published below.
    std::ofstream(file) << "cn localhost:" << port << " localhost:" << port << "\ncom 127.0.0.1:" << port
                        << " 127.0.0.1:" << port << "\n";
    setenv("VELMOR_SITES_FILE", file.c_str(), 1);
    Velmor::API::HttpsExchange::Settings settings = Velmor::API::HttpsExchange::settings();
    settings.caPath = s.caFile();
    Velmor::API::HttpsExchange::setSettings(settings);
    Velmor::NData::ExchangeList::getInstance();
    Velmor::NData::PropertyManager::getInstance();
    // The socket.io client's own retries come quickly in tests; the program's own reconnect
    // delays keep their values (they run on the virtual clock).
    Velmor::SIO::SioClient::ReconnectPolicy policy;
    policy.delayMs = 100;
    policy.delayMaxMs = 400;
    Velmor::SIO::SioClient::setReconnectPolicy(policy);
}

namespace {

// Wakes the UI thread's GetMessageW at a deadline, so that a wait for posts never blocks
// for longer.
class DeadlineWaker {
public:
    explicit DeadlineWaker(std::chrono::steady_clock::time_point deadline)
        : tid_(GetCurrentThreadId()), thread_([this, deadline] {
              std::unique_lock<std::mutex> lock(mutex_);
              // wait_until returns false only if the deadline passes with done_ still false.
              // WM_NULL asks for no action; it only makes GetMessageW return.
              if (!cv_.wait_until(lock, deadline, [this] { return done_; })) PostThreadMessageW(tid_, WM_NULL, 0, 0);
          }) {}
    ~DeadlineWaker() {
        {
            // The lock must be released before join, because the waiting thread needs the mutex
            // again to leave wait_until.
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

private:
    DWORD tid_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    // Declared last so that the mutex, the condition variable and the flag are constructed before
    // the thread starts using them.
    std::thread thread_;
};

}  // namespace

void pumpPending() { Velmor::Platform::TestLoop::runUntilIdle(); }

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    DeadlineWaker waker(deadline);
    for (;;) {
        Velmor::Platform::TestLoop::runUntilIdle();
        // Tested before the deadline, so a condition that came true during the last drain still
        // counts as success.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            ADD_FAILURE() << "the condition did not hold within " << timeoutMs << " ms";
            return false;
        }
        MSG msg;
        if (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

rapidjson::Document parse(const std::string& json) {
    rapidjson::Document d;
    d.Parse(json.c_str());
    EXPECT_FALSE(d.HasParseError()) << json;
    return d;
}

rapidjson::Document control(const std::string& route, const std::string& body) {
    return parse(sim().control(route, body));
}

void waitSim(const std::string& conditions, int timeoutMs) {
    // The sim answers when the conditions hold; meanwhile the UI thread keeps running what
    // the connections post (an open must reach it before the client announces itself).
    std::atomic<bool> done{false};
    // Written only by the waiter and read only after join, so it needs no lock.
    std::string failure;
    const DWORD ui = GetCurrentThreadId();
    std::thread waiter([&] {
        // An exception leaving a std::thread would end the process, so its text is carried back to
        // the test's thread.
        try {
            // Conditions of "n":2 with 15000 ms become {"n":2,"timeoutMs":15000}; empty conditions
            // would leave a leading comma.
            sim().control("push/wait", "{" + conditions + ",\"timeoutMs\":" + std::to_string(timeoutMs) + "}");
        } catch (const std::exception& e) {
            failure = e.what();
        }
        // Set before the post: otherwise the UI thread could wake, see false and block again.
        done = true;
        PostThreadMessageW(ui, WM_NULL, 0, 0);
    });
    // The extra 5 seconds let the sim's own timeout answer first: 15000 ms there means 20000 ms
    // here.
    pumpUntil([&] { return done.load(); }, timeoutMs + 5000);
    waiter.join();
    if (!failure.empty()) ADD_FAILURE() << failure;
}

namespace {
// A missing or non-string member reads as an empty string.
std::string member(const rapidjson::Value& v, const char* name) {
    auto it = v.FindMember(name);
    return it != v.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
}
}  // namespace

std::vector<SentEvent> sentEvents(bool clear) {
    std::vector<SentEvent> out;
    rapidjson::Document d = control("push/log", clear ? "{\"clear\":true}" : "{}");
    if (!d.IsObject() || !d.HasMember("events")) return out;
    for (const auto& e : d["events"].GetArray()) {
        SentEvent s{member(e, "client"), member(e, "host"), member(e, "event"), ""};
        auto args = e.FindMember("args");
        if (args != e.MemberEnd() && args->value.IsArray() && args->value.Size() > 0 && args->value[0].IsString())
            s.arg = args->value[0].GetString();
        out.push_back(s);
    }
    return out;
}

std::vector<SentEvent> sentEventsOf(const std::vector<SentEvent>& all, const std::string& hostName) {
    std::vector<SentEvent> out;
    for (const SentEvent& e : all)
        if (e.host.compare(0, hostName.size() + 1, hostName + ":") == 0) out.push_back(e);
    return out;
}

std::string pushType(const std::string& channel) { return "{millInterval:300,type:'" + channel + "',binary:false}"; }

std::vector<SimClient> simClients() {
    std::vector<SimClient> out;
    rapidjson::Document d = control("push/clients");
    if (!d.IsObject() || !d.HasMember("clients")) return out;
    for (const auto& c : d["clients"].GetArray()) {
        SimClient s{member(c, "id"), member(c, "host"), "", {}};
        auto a = c.FindMember("announce");
        if (a != c.MemberEnd() && a->value.IsObject()) s.announceEvent = member(a->value, "event");
        // Unlike the optional announce object, channels must be present as an array of strings.
        for (const auto& ch : c["channels"].GetArray()) s.channels.push_back(ch.GetString());
        out.push_back(s);
    }
    return out;
}

void SimTest::SetUp() {
    // A test may leave the sim stopped; it has to run before the control calls below.
    if (!sim().running()) sim().restart();
    control("push/reset");
    control("live/pause", "{\"paused\":false}");  // a test that paused the live market and failed
}

// Runs what is still posted now, so that it does not run during the next test.
void SimTest::TearDown() { pumpPending(); }

}  // namespace PushTest
