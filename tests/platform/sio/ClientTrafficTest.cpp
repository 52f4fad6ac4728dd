// Traffic on an open link: emits from several threads at once, and whatever the server
// sends that is not a well-formed packet.

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "platform/sio/sio_client.h"
#include "tests/platform/sio/SioTestHelpers.h"

using namespace SioTest;

namespace {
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

    control("push/wait", R"({"events":1000,"event":"tick"})");
    const auto log = control("push/log");
    std::map<int, std::vector<int>> seen;
    for (const auto& e : log["events"].GetArray()) {
        const std::string text = e["args"][0].GetString();
        const size_t colon = text.find(':');
        seen[std::stoi(text.substr(0, colon))].push_back(std::stoi(text.substr(colon + 1)));
    }
    ASSERT_EQ(seen.size(), static_cast<size_t>(kThreads));
    for (const auto& kv : seen) {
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

    control("push/send", R"({"all":true,"text":"still here"})");
    ASSERT_TRUE(p.waitFor("m:still here")) << p.describe();
    EXPECT_TRUE(c->opened());
    EXPECT_EQ(p.events(), (std::vector<std::string>{"open", "m:still here"}));
    EXPECT_NE(c->last_error().find("dropped a malformed packet"), std::string::npos) << c->last_error();
}
