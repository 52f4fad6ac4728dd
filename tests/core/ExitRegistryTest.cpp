#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/ArrayList.h"
#include "core/Exception.h"
#include "core/ExitRegistry.h"
#include "core/Object.h"
#include "core/Singleton.h"

using Velmor::OS::Exception;
using Velmor::OS::ExitRegistry;
using Velmor::OS::Object;
using Velmor::OS::Singleton;
using Velmor::Util::ArrayList;
using Velmor::Util::List;

namespace {

std::vector<int>* runLog = nullptr;
void first() { runLog->push_back(1); }
void second() { runLog->push_back(2); }
void third() { runLog->push_back(3); }

TEST(ExitRegistry, RunsInRegistrationOrderOnceAndThenIsClosed) {
    std::vector<int> log;
    runLog = &log;
    ExitRegistry registry;
    registry.add(first);
    registry.add(second);
    registry.add(third);
    registry.add(nullptr);
    EXPECT_EQ(registry.size(), 3);
    EXPECT_FALSE(registry.isClosed());
    registry.run();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(registry.size(), 0);
    EXPECT_TRUE(registry.isClosed());
    registry.add(first);  // closed: ignored
    registry.run();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(registry.size(), 0);
    runLog = nullptr;
}

ExitRegistry* reentrantRegistry = nullptr;
void registersDuringRun() {
    runLog->push_back(1);
    reentrantRegistry->add(third);  // the run must not be extended
}

TEST(ExitRegistry, RegistrationDuringTheRunIsIgnored) {
    std::vector<int> log;
    runLog = &log;
    ExitRegistry registry;
    reentrantRegistry = &registry;
    registry.add(registersDuringRun);
    registry.add(second);
    registry.run();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    runLog = nullptr;
    reentrantRegistry = nullptr;
}

// ---- singletons on the process registry ----

struct PlainSingleton : Object, Singleton<PlainSingleton> {};

TEST(Singleton, SecondGetInstanceReturnsTheSameObjectAndRegistersNothing) {
    const int before = ExitRegistry::process().size();
    EXPECT_FALSE(PlainSingleton::isAlive());
    PlainSingleton* a = PlainSingleton::getInstance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ExitRegistry::process().size(), before + 1);
    EXPECT_EQ(PlainSingleton::getInstance(), a);
    EXPECT_EQ(PlainSingleton::peekInstance(), a);
    EXPECT_EQ(ExitRegistry::process().size(), before + 1);
}

std::atomic<int> racerConstructions{0};
struct Racer : Object, Singleton<Racer> {
    Racer() {
        ++racerConstructions;
        // Give the other threads time to pile up on the first creation.
        for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    }
};

TEST(Singleton, ConcurrentFirstUseMakesOneObjectAndOneRegistration) {
    const int before = ExitRegistry::process().size();
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<Racer*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            ++ready;
            while (!go.load()) std::this_thread::yield();
            seen[static_cast<size_t>(i)] = Racer::getInstance();
        });
    }
    while (ready.load() < kThreads) std::this_thread::yield();
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(racerConstructions.load(), 1);
    for (Racer* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_NE(seen[0], nullptr);
    EXPECT_EQ(ExitRegistry::process().size(), before + 1);
}

struct SelfAsking : Object, Singleton<SelfAsking> {
    SelfAsking() { SelfAsking::getInstance(); }
};

TEST(Singleton, ConstructorAskingForItselfThrowsAndALaterCallCanRetry) {
    EXPECT_THROW(SelfAsking::getInstance(), Exception);
    EXPECT_FALSE(SelfAsking::isAlive());
    EXPECT_FALSE(SelfAsking::isDestroyed());
}

// ---- the exit run, in a child process running the real process registry ----
//
// The child builds singletons that listen to each other, runs the registry the way the
// exit list does and exits normally; AddressSanitizer in the child turns any use of a
// destroyed singleton into a failing exit. What the destructors saw goes to stderr.

std::string* events = nullptr;
void note(const std::string& s) {
    if (events) *events += s + ";";
}

// A model with a listener list; clearing it on the way out notifies its subscribers.
struct Prices : Object, Singleton<Prices> {
    ArrayList<double> list;
    ~Prices() override {
        note("~Prices");
        list.clear();
    }
};

struct Late : Object, Singleton<Late> {
    Late() { note("Late()"); }
    ~Late() override { note("~Late"); }
};

// Creates Prices in its constructor (so Prices is created, and destroyed, first) and
// listens to it for its whole life.
struct Board : Object, Singleton<Board> {
    ArrayList<double>::ClearCallback onCleared = [](List<double>*) {
        // Prices is being destroyed: it already reports itself gone.
        note(Prices::getInstance() == nullptr ? "board-saw-clear:prices-gone"
                                              : "board-saw-clear:prices-alive");
    };
    Board() { Prices::getInstance()->list.cleared.add(&onCleared); }
    ~Board() override {
        note("~Board");
        if (Prices* p = Prices::peekInstance()) p->list.cleared.remove(&onCleared);
        // First asked during the run: made, never registered, never destroyed.
        if (Late::getInstance() != nullptr) note("late-made");
    }
};

// Created before Prices and subscribed to it later, so it is destroyed while Prices lives.
struct Alarm : Object, Singleton<Alarm> {
    ArrayList<double>::IndexCallback onAdded = [](List<double>*, const int&) { note("alarm"); };
    void watch() { Prices::getInstance()->list.added.add(&onAdded); }
    ~Alarm() override {
        note("~Alarm");
        if (Prices* p = Prices::peekInstance()) p->list.added.remove(&onAdded);
    }
};

void exitChainChild() {
    static std::string log;
    events = &log;
    Alarm::getInstance();
    Board::getInstance();
    Alarm::getInstance()->watch();
    Prices::getInstance()->list.add(1.0);
    Velmor::OS::runExitCallbacks();
    // Nothing after the run may bring a destroyed singleton back.
    if (Prices::getInstance() || Board::getInstance() || Alarm::getInstance()) note("revived");
    if (!Late::isAlive()) note("late-gone");
    if (ExitRegistry::process().size() != 0) note("registry-not-empty");
    Velmor::OS::registerExitCallback(&Late::destroyInstance);
    if (ExitRegistry::process().size() != 0) note("registered-after-run");
    std::fprintf(stderr, "events=%s\n", log.c_str());
    std::exit(0);
}

TEST(SingletonExit, ChainOfListeningSingletonsTearsDownInCreationOrderWithoutTouchingTheDead) {
    EXPECT_EXIT(exitChainChild(), ::testing::ExitedWithCode(0),
                "events=alarm;~Alarm;~Prices;board-saw-clear:prices-gone;~Board;Late\\(\\);"
                "late-made;\n");
}

}  // namespace
