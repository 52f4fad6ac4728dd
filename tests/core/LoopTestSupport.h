#pragma once
// Fixture for suites that run the test thread's message loop: the messaging suite's loop
// fixture (virtual time, an empty queue before and after each test) with short names for
// driving the loop.

#include "tests/support/LoopFixture.h"

class CoreLoopTest : public LoopTest {
protected:
    static int runUntilIdle() { return Velmor::Platform::TestLoop::runUntilIdle(); }
    static int advance(uint64_t ms) { return Velmor::Platform::TestLoop::advance(ms); }
};
