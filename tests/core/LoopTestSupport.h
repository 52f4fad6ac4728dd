#pragma once
// Fixture for suites that run the test thread's message loop: virtual time, and an empty
// queue before and after each test.

#include <gtest/gtest.h>

#include "platform/win32/MessageLoopClock.h"

class CoreLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        Velmor::Platform::MessageLoopClock::useVirtualTime(1000000);
        Velmor::Platform::TestLoop::runUntilIdle();
        Velmor::Platform::TestLoop::takeQuit();
    }
    void TearDown() override {
        Velmor::Platform::TestLoop::runUntilIdle();
        Velmor::Platform::TestLoop::takeQuit();
    }

    static int runUntilIdle() { return Velmor::Platform::TestLoop::runUntilIdle(); }
    static int advance(uint64_t ms) { return Velmor::Platform::TestLoop::advance(ms); }
};
