// A task's request in flight: dropped, it delivers nothing; delivered, the task may send the
// next one or go away from inside its callback.

#include <gtest/gtest.h>

#include <memory>

#include "rest/requests/LoginRequests.h"
#include "rest/tasks/PendingRequest.h"
#include "tests/support/RestTestSupport.h"

using namespace Velmor;
using namespace Velmor::API;
using namespace Velmor::Testing;

namespace {

// Tells when the request has deleted itself at the end of its delivery.
class WatchedRequest : public UserInfoRequest {
public:
    explicit WatchedRequest(int* gone) : gone_(gone) {}
    ~WatchedRequest() override { ++*gone_; }

private:
    int* gone_;
};

class PendingRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        HttpsExchange::setSettings(simSettings());
        resetSim();
    }
};

}  // namespace

TEST_F(PendingRequestTest, DroppedInFlightDeliversNothing) {
    script("api/userinfo.do", R"({"delayMs":200})");
    int gone = 0;
    int calls = 0;
    {
        PendingRequest<UserInfoRequest> pending;
        pending.send(new WatchedRequest(&gone), UserInfoRequest::Url::create("cn"),
                     [&calls](const auto&, const auto&) { ++calls; }, [&calls](const auto&, const auto&) { ++calls; });
        EXPECT_TRUE(pending.inFlight());
    }  // the task that held it is gone
    pumpUntil([&gone] { return gone == 1; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(receivedRequests().size(), 1u);
}

TEST_F(PendingRequestTest, CallbackMaySendTheNextRequest) {
    PendingRequest<UserInfoRequest> pending;
    int answers = 0;
    std::function<void()> next = [&] {
        pending.send(new UserInfoRequest(), UserInfoRequest::Url::create("cn"),
                     [&](const auto&, const auto&) {
                         EXPECT_FALSE(pending.inFlight());
                         if (++answers < 3) next();
                     },
                     [&](const auto&, const auto&) { ADD_FAILURE() << "a request failed"; });
    };
    next();
    pumpUntil([&answers] { return answers == 3; });
    EXPECT_FALSE(pending.inFlight());
    EXPECT_EQ(receivedRequests().size(), 3u);
}

TEST_F(PendingRequestTest, CallbackMayDestroyItsHolder) {
    auto pending = std::make_unique<PendingRequest<UserInfoRequest>>();
    int gone = 0;
    bool answered = false;
    pending->send(new WatchedRequest(&gone), UserInfoRequest::Url::create("cn"),
                  [&](const auto&, const auto&) {
                      pending.reset();  // as a task deleted by its own end would be
                      answered = true;
                  },
                  [&](const auto&, const auto&) { ADD_FAILURE() << "the request failed"; });
    pumpUntil([&gone] { return gone == 1; });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(pending);
}
