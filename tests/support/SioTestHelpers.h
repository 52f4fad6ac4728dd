#pragma once
// Helpers of the client tests: a probe that records what a client reports on its network
// thread and lets a test wait for it on a condition variable instead of sleeping, and short
// ways to reach the loopback exchange.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sio/sio_client.h"
#include "tests/support/SimEnvironment.h"

namespace SioTest {

inline Velmor::Testing::ExchangeSim& sim() { return Velmor::Testing::SimEnvironment::sim(); }

// A JSON string literal of any text, for building control bodies.
inline std::string quote(const std::string& text) {
    rapidjson::StringBuffer b;
    rapidjson::Writer<rapidjson::StringBuffer> w(b);
    w.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    return b.GetString();
}

inline rapidjson::Document parse(const std::string& json) {
    rapidjson::Document d;
    d.Parse(json.c_str());
    EXPECT_FALSE(d.HasParseError()) << json;
    return d;
}

// POSTs to the sim's control endpoint and returns the parsed answer.
inline rapidjson::Document control(const std::string& route, const std::string& body = "{}") {
    return parse(sim().control(route, body));
}

// The subscription text the program sends for a channel.
inline std::string pushType(const std::string& channel) {
    return "{millInterval:300,type:'" + channel + "',binary:false}";
}

// For states with no event to wait on: spins (yielding) until pred holds; false after ms.
inline bool eventually(const std::function<bool()>& pred, int ms = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

inline int64_t elapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

class Probe {
public:
    // Installs open, fail and close listeners on c that record "open", "fail",
    // "close:normal" and "close:drop".
    void attach(sio::client& c) {
        c.set_open_listener([this] { record("open"); });
        c.set_fail_listener([this] { record("fail"); });
        c.set_close_listener([this](const sio::client::close_reason& r) {
            record(r == sio::client::close_reason_normal ? "close:normal" : "close:drop");
        });
    }

    // Listens for event name on c's default socket; every first argument's text is recorded
    // as "<name>:<text>".
    void listen(sio::client& c, const std::string& name) {
        c.socket()->on(name, [this](sio::event& ev) {
            const sio::message::ptr& m = ev.get_message();
            record(ev.get_name() + ":" + (m ? m->get_string() : std::string("<none>")));
        });
    }

    void record(const std::string& what) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            events_.push_back(what);
        }
        cv_.notify_all();
    }

    int count(const std::string& what) const {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const std::string& e : events_)
            if (e == what) ++n;
        return n;
    }

    std::vector<std::string> events() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }

    // Waits until at least n events equal to what were recorded; false after timeoutMs.
    bool waitFor(const std::string& what, int n = 1, int timeoutMs = 20000) {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            int k = 0;
            for (const std::string& e : events_)
                if (e == what) ++k;
            return k >= n;
        });
    }

    // Waits until an event that starts with prefix was recorded; false after timeoutMs.
    bool waitForStart(const std::string& prefix, int timeoutMs = 20000) {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (const std::string& e : events_)
                if (e.rfind(prefix, 0) == 0) return true;
            return false;
        });
    }

    std::string describe() const {
        std::string s;
        for (const std::string& e : events()) s += (s.empty() ? "" : ", ") + e.substr(0, 80);
        return "[" + s + "]";
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::string> events_;
};

// A client trusting the sim's CA that retries quickly, with p's listeners installed.
inline std::unique_ptr<sio::client> makeClient(Probe& p, const std::string& caFile = sim().caFile()) {
    auto c = std::make_unique<sio::client>();
    c->set_ca_file(caFile);
    c->set_reconnect_attempts(1000);
    c->set_reconnect_delay(50);
    c->set_reconnect_delay_max(200);
    p.attach(*c);
    return c;
}

// Every test starts from a running sim with an empty log, accepting connections.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sim().running()) sim().restart();
        control("push/reset");
    }
};

}  // namespace SioTest
