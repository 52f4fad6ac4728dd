// Traffic on an open link: emits from several threads at once, and whatever the server
// sends that is not a well-formed packet.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <thread>

#include "platform/sio/sio_client.h"
#include "tests/support/SioTestHelpers.h"

using namespace SioTest;

namespace {
// Exercises an open client link to the simulated exchange under concurrent sends, under bad input
// and with numbers that must survive a round trip. The tests share one path: a client is built
// around a Probe, connected, and used only once the Probe has seen "open". Control calls then make
// the exchange send something or report what it received. Client callbacks record into the Probe,
// and the test thread waits on those records before it judges results.
class SioClientTraffic : public SimTest {};
}  // namespace

TEST_F(SioClientTraffic, EmitsFromFourThreadsAllArriveInEachThreadsOrder) {
    Probe p;
    auto c = makeClient(p);
    c->connect(sim().url());
    ASSERT_TRUE(p.waitFor("open")) << c->last_error();

    constexpr int kThreads = 4;
    constexpr int kEach = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&c, t] {
            for (int i = 0; i < kEach; ++i)
                c->socket()->emit("tick", std::to_string(t) + ":" + std::to_string(i));
        });
    for (std::thread& t : threads) t.join();

    // The total is 4 threads times 250 emits. Joining the threads only shows that the emits were
    // called, so the log is read after the exchange has counted all 1000.
    control("push/wait", R"({"events":1000,"event":"tick"})");
    const auto log = control("push/log");
    std::map<int, std::vector<int>> seen;
    for (const auto& e : log["events"].GetArray()) {
        const std::string text = e["args"][0].GetString();
        const size_t colon = text.find(':');
        // The text "2:17" appends 17 to the list of thread 2, so each list keeps the order of
        // arrival.
        seen[std::stoi(text.substr(0, colon))].push_back(std::stoi(text.substr(colon + 1)));
    }
    ASSERT_EQ(seen.size(), static_cast<size_t>(kThreads));
    for (const auto& kv : seen) {
        // Comparing with the full run 0 to 249 catches a lost, repeated or reordered emit. How the
        // threads interleave is left open.
        std::vector<int> expected(kEach);
        for (int i = 0; i < kEach; ++i) expected[i] = i;
        EXPECT_EQ(kv.second, expected) << "thread " << kv.first;
    }
}

TEST_F(SioClientTraffic, MalformedServerPacketsAreDroppedAndTheLinkStays) {
    Probe p;
    auto c = makeClient(p);
    p.listen(*c, "m");
    c->connect(sim().url());
    ASSERT_TRUE(p.waitFor("open")) << c->last_error();

    const std::string deep = "42[\"m\"," + std::string(5000, '[') + std::string(5000, ']') + "]";
    const std::string frames[] = {
        "",
        "9",
        "4",
        "47",
        "42",
        "42[",
        "42{}",
        "42[]",
        "42[7]",
        R"(42["m"] tail)",
        R"(42["m","\ud800"])",
        R"(0{"sid":"again","pingInterval":1,"pingTimeout":1})",  // a second open is ignored
        R"(451-["m",{"_placeholder":true,"num":0}])",             // binary attachments: skipped
        R"(40/other,{"sid":"x"})",                                 // other namespaces: ignored
        R"(44/other,{"message":"no"})",
        "41/other,",
        R"(43["unasked"])",
        "3",
        "6",
        deep,
    };
    for (const std::string& f : frames) control("push/frame", "{\"frame\":" + quote(f) + "}");

    // Sent after the bad frames on the same link, so its arrival shows the client read past them.
    control("push/send", R"({"all":true,"text":"still here"})");
    ASSERT_TRUE(p.waitFor("m:still here")) << p.describe();
    EXPECT_TRUE(c->opened());
    // The exact list also proves that the second open packet did not fire the open listener again
    // and that no bad frame reached the "m" listener.
    EXPECT_EQ(p.events(), (std::vector<std::string>{"open", "m:still here"}));
    EXPECT_NE(c->last_error().find("dropped a malformed packet"), std::string::npos) << c->last_error();
}

TEST_F(SioClientTraffic, NumbersArriveAsTheExactDoublesTheServerSent) {
    // Random doubles of every magnitude and price-like ones go to the exchange as exact
    // texts; its JavaScript reads them and writes them again its own way, and the client
    // must read back the very same doubles.
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> price(0.0, 50000.0);
    std::vector<double> sent;
    while (sent.size() < 3000) {
        double d;
        // Odd positions take raw 64-bit patterns, even ones prices. A rejected pattern leaves the
        // size unchanged, so the same position is drawn again.
        if (sent.size() % 2) {
            const uint64_t bits = rng();
            std::memcpy(&d, &bits, sizeof d);
            if (!std::isfinite(d) || d == 0) continue;  // JSON has no infinities; JavaScript writes -0 as 0
        } else {
            d = price(rng);
        }
        sent.push_back(d);
    }
    // The outer bracket is the argument list and the inner one a single array argument, so the
    // listener gets one message holding all the numbers.
    std::string args = "[[";
    for (size_t i = 0; i < sent.size(); ++i) {
        char buf[64];
        // Without a precision, to_chars writes the shortest text that reads back to the same
        // double. It adds no terminating null, hence the string built up to r.ptr.
        const auto r = std::to_chars(buf, buf + sizeof buf, sent[i]);
        args += (i ? "," : "") + std::string(buf, r.ptr);
    }
    args += "]]";

    Probe p;
    auto c = makeClient(p);
    std::vector<double> received;
    c->socket()->on("numbers", [&](sio::event& ev) {
        const sio::message::ptr& m = ev.get_message();
        for (const sio::message::ptr& v : m ? m->get_vector() : std::vector<sio::message::ptr>())
            received.push_back(v->get_flag() == sio::message::flag_integer ? static_cast<double>(v->get_int())
                                                                           : v->get_double());
        // Recorded last, because the test reads the received values once it sees this event.
        p.record("numbers");
    });
    c->connect(sim().url());
    ASSERT_TRUE(p.waitFor("open")) << c->last_error();
    control("push/send", R"({"all":true,"event":"numbers","args":)" + args + "}");
    ASSERT_TRUE(p.waitFor("numbers")) << p.describe();

    ASSERT_EQ(received.size(), sent.size());
    int wrong = 0;
    for (size_t i = 0; i < sent.size(); ++i) {
        // Compares bits, so even a difference in the last place counts as wrong.
        if (std::memcmp(&received[i], &sent[i], sizeof(double)) == 0) continue;
        if (++wrong <= 5) ADD_FAILURE() << "sent " << sent[i] << ", read " << received[i];
    }
    EXPECT_EQ(wrong, 0) << "of " << sent.size();
}
