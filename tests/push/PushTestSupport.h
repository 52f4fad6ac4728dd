#pragma once
// Helpers of the push tests: the loopback exchange as both sites ("cn" asked for as
// localhost, "com" as 127.0.0.1, so that the exchange can tell them apart), the UI loop run
// on standing virtual time until a condition holds, and the exchange's record of what the
// clients sent.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/ExchangeSim.h"

namespace PushTest {

Velmor::Testing::ExchangeSim& sim();

// After the sim is up: the site table of both sites on the sim, the sim's CA as the CA
// bundle, the settings manager.
class PushEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
};

// Runs the UI thread's loop (the virtual clock stands still) until done() holds; posts from
// network threads wake it. False, and a test failure, after timeoutMs of real time.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 20000);
// Runs the loop for what is posted now (no waiting).
void pumpPending();

rapidjson::Document parse(const std::string& json);
// POST to the sim's control endpoint; the answer parsed.
rapidjson::Document control(const std::string& route, const std::string& body = "{}");
// push/wait with the given conditions (a JSON object's members without braces); a test
// failure when they do not hold in time.
void waitSim(const std::string& conditions, int timeoutMs = 15000);

// One event a client sent, as the sim logged it.
struct SentEvent {
    std::string client;  // the sim's id of the connection
    std::string host;    // the host the connection asked for
    std::string event;
    std::string arg;     // the first argument's text
};
std::vector<SentEvent> sentEvents(bool clear = false);
// Only those of connections that asked for the host ("localhost" for cn, "127.0.0.1" for com).
std::vector<SentEvent> sentEventsOf(const std::vector<SentEvent>& all, const std::string& hostName);
std::string hostOf(const std::string& site);

// The subscription text the client sends for a channel.
std::string pushType(const std::string& channel);

// The sim's connected clients: their host and subscribed channels.
struct SimClient {
    std::string id;
    std::string host;
    std::string announceEvent;
    std::vector<std::string> channels;
};
std::vector<SimClient> simClients();

// Every test of a fixture deriving from this starts with a running sim that forgot what
// it logged and accepts connections.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace PushTest
