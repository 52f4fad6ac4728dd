#pragma once
// Shared set-up: every test starts on virtual time with an empty queue on the test thread.

#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

class LoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        Velmor::Platform::MessageLoopClock::useVirtualTime(1000000);
        Velmor::Platform::TestLoop::runUntilIdle();
        Velmor::Platform::TestLoop::takeQuit();
    }
    void TearDown() override {
        Velmor::Platform::TestLoop::setIdleHandler(nullptr);
        Velmor::Platform::TestLoop::runUntilIdle();
        Velmor::Platform::TestLoop::takeQuit();
    }
};
