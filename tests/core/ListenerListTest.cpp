#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/ListenerList.h"

using Velmor::OS::ListenerList;

namespace {

using Signal = ListenerList<void(int)>;
using Cb = Signal::Callback;

TEST(ListenerList, EmptyListCallsNothing) {
    Signal list;
    list.notify(1);
    EXPECT_TRUE(list.empty());
}

TEST(ListenerList, AddingTwiceCallsOnceAndOneRemoveEmptiesTheList) {
    Signal list;
    int calls = 0;
    Cb p = [&](int) { ++calls; };
    list.add(&p);
    list.add(&p);
    list.notify(0);
    EXPECT_EQ(calls, 1);
    list.remove(&p);
    EXPECT_TRUE(list.empty());
    list.notify(0);
    EXPECT_EQ(calls, 1);
}

TEST(ListenerList, RemovingAnAbsentPointerChangesNothing) {
    Signal list;
    Cb a = [](int) {}, b = [](int) {};
    list.add(&a);
    list.remove(&b);
    list.remove(nullptr);
    EXPECT_EQ(list.size(), 1);
    EXPECT_TRUE(list.contains(&a));
}

TEST(ListenerList, CallsInSubscriptionOrderWithTheSameArguments) {
    ListenerList<void(const std::string&, int&)> list;
    std::vector<std::string> log;
    std::function<void(const std::string&, int&)> first = [&](const std::string& s, int& n) {
        log.push_back("first " + s);
        ++n;
    };
    std::function<void(const std::string&, int&)> second = [&](const std::string& s, int& n) {
        log.push_back("second " + s);
        ++n;
    };
    std::function<void(const std::string&, int&)> third = [&](const std::string& s, int& n) {
        log.push_back("third " + s);
        ++n;
    };
    list.add(&first);
    list.add(&second);
    list.add(&third);
    int counter = 0;
    list.notify("x", counter);
    EXPECT_EQ(log, (std::vector<std::string>{"first x", "second x", "third x"}));
    EXPECT_EQ(counter, 3);  // passed by reference to every callback
}

// A callback removed during a notification is not reached by it any more: its owner may
// already be gone. The one running finishes.
TEST(ListenerList, CallbackRemovedDuringNotificationIsSkipped) {
    Signal list;
    std::vector<std::string> log;
    Cb second;
    Cb first = [&](int) {
        log.push_back("first");
        list.remove(&first);
        list.remove(&second);
    };
    second = [&](int) { log.push_back("second"); };
    list.add(&first);
    list.add(&second);
    list.notify(0);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    list.notify(0);
    EXPECT_TRUE(log.empty());
}

// A subscriber that unsubscribes in its destructor, deleted by an earlier subscriber of the
// same notification: calling it from the snapshot would use freed memory (AddressSanitizer
// reports a heap use-after-free when removed callbacks are not skipped).
TEST(ListenerList, SubscriberDeletedByAnEarlierCallbackIsNotCalled) {
    struct Subscriber {
        Subscriber(Signal& list, int& calls) : list(list), calls(calls) {
            cb = [this](int) { ++this->calls; };
            list.add(&cb);
        }
        ~Subscriber() { list.remove(&cb); }
        Signal& list;
        int& calls;
        Cb cb;
    };
    for (int extra : {0, 10}) {  // inline and heap snapshots
        Signal list;
        int calls = 0;
        std::unique_ptr<Subscriber> victim;
        Cb killer = [&](int) { victim.reset(); };
        list.add(&killer);
        victim = std::make_unique<Subscriber>(list, calls);
        std::vector<std::unique_ptr<Subscriber>> others;
        for (int i = 0; i < extra; ++i) others.push_back(std::make_unique<Subscriber>(list, calls));
        list.notify(0);
        EXPECT_EQ(victim, nullptr);
        EXPECT_EQ(calls, extra);
    }
}

TEST(ListenerList, CallbackAddedDuringNotificationRunsFromTheNextOne) {
    Signal list;
    int lateCalls = 0;
    Cb late = [&](int) { ++lateCalls; };
    Cb adder = [&](int) { list.add(&late); };
    list.add(&adder);
    list.notify(0);
    EXPECT_EQ(lateCalls, 0);
    list.notify(0);
    EXPECT_EQ(lateCalls, 1);
}

TEST(ListenerList, ThrowingCallbackEndsTheNotification) {
    Signal list;
    bool thirdCalled = false;
    Cb first = [](int) {};
    Cb second = [](int) { throw std::runtime_error("boom"); };
    Cb third = [&](int) { thirdCalled = true; };
    list.add(&first);
    list.add(&second);
    list.add(&third);
    EXPECT_THROW(list.notify(0), std::runtime_error);
    EXPECT_FALSE(thirdCalled);
    EXPECT_EQ(list.size(), 3);
}

TEST(ListenerList, EmptyCallbackThrowsBadFunctionCall) {
    Signal list;
    Cb empty;
    list.add(&empty);
    EXPECT_THROW(list.notify(0), std::bad_function_call);
}

// Larger lists take their snapshot on the heap; the rules are the same.
TEST(ListenerList, SnapshotRulesHoldBeyondTheInlineSize) {
    Signal list;
    std::vector<int> calls;
    std::vector<std::unique_ptr<Cb>> cbs;
    for (int i = 0; i < 20; ++i) {
        cbs.push_back(std::make_unique<Cb>([&, i](int) {
            calls.push_back(i);
            if (i == 0) list.remove(cbs[19].get());
        }));
        list.add(cbs.back().get());
    }
    list.notify(0);
    ASSERT_EQ(calls.size(), 19u);
    for (int i = 0; i < 19; ++i) EXPECT_EQ(calls[static_cast<size_t>(i)], i);
    calls.clear();
    list.notify(0);
    EXPECT_EQ(calls.size(), 19u);
}

// A callback may destroy the list's owner; the notification goes on over its snapshot.
TEST(ListenerList, OwnerDestroyedByACallbackFinishesSafely) {
    for (int n : {2, 12}) {
        auto owner = std::make_unique<Signal>();
        int calls = 0;
        std::vector<std::unique_ptr<Cb>> cbs;
        cbs.push_back(std::make_unique<Cb>([&](int) {
            ++calls;
            owner.reset();
        }));
        for (int i = 1; i < n; ++i) cbs.push_back(std::make_unique<Cb>([&](int) { ++calls; }));
        for (auto& cb : cbs) owner->add(cb.get());
        owner->notify(0);
        EXPECT_EQ(calls, n);
        EXPECT_EQ(owner, nullptr);
    }
}

TEST(ListenerList, CopyStartsWithoutSubscribers) {
    Signal list;
    Cb a = [](int) {};
    list.add(&a);
    Signal copy(list);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(list.size(), 1);
}

TEST(ListenerListSubscription, EndsWhenDestroyedOrReset) {
    Signal list;
    int calls = 0;
    {
        Velmor::OS::Subscription sub = list.subscribe([&](int v) { calls += v; });
        list.notify(1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(list.size(), 1);
        Velmor::OS::Subscription moved = std::move(sub);
        EXPECT_FALSE(sub.active());
        list.notify(2);
        EXPECT_EQ(calls, 3);
        moved.reset();
        EXPECT_TRUE(list.empty());
        list.notify(4);
        EXPECT_EQ(calls, 3);
        moved = list.subscribe([&](int v) { calls += 10 * v; });
    }
    EXPECT_TRUE(list.empty());
    list.notify(1);
    EXPECT_EQ(calls, 3);
}

TEST(ListenerListSubscription, OutlivingItsListIsHarmless) {
    auto list = std::make_unique<Signal>();
    Velmor::OS::Subscription sub = list->subscribe([](int) {});
    list.reset();
    sub.reset();  // the list is gone: nothing to remove from
    EXPECT_FALSE(sub.active());
}

// A callback that ends its own subscription (and so frees its own captures if done
// carelessly) runs to its end; later callbacks of the same notification still run.
TEST(ListenerListSubscription, EndingItselfFromItsOwnCallbackIsSafe) {
    Signal list;
    std::vector<std::string> log;
    Velmor::OS::Subscription self;
    std::string tag = "self";
    self = list.subscribe([&, tag](int) {
        self.reset();
        log.push_back(tag);  // the capture is still alive here
    });
    Velmor::OS::Subscription other = list.subscribe([&](int) { log.push_back("other"); });
    list.notify(0);
    list.notify(0);
    EXPECT_EQ(log, (std::vector<std::string>{"self", "other", "other"}));
}

// The owner may go away inside a notification while a subscription to it still exists.
TEST(ListenerListSubscription, OwnerDestroyedDuringNotification) {
    auto list = std::make_unique<Signal>();
    int calls = 0;
    Velmor::OS::Subscription a = list->subscribe([&](int) {
        ++calls;
        list.reset();
    });
    Velmor::OS::Subscription b = list->subscribe([&](int) {
        ++calls;
        a.reset();
    });
    list->notify(0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(list, nullptr);
}

#ifndef NDEBUG
// Lists belong to the UI thread; a call from another thread stops a debug build at once.
TEST(ListenerListDeathTest, AddFromAnotherThreadStopsADebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Signal list;
    Cb cb = [](int) {};
    EXPECT_DEATH(std::thread([&] { list.add(&cb); }).join(), "not on the UI thread");
}
#endif

}  // namespace
