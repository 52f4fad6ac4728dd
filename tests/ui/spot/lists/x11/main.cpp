#include <gtest/gtest.h>

#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/XvfbServer.h"

// Without a desktop, a private Xvfb serves this program's tests; the loopback exchange serves
// both sites.
int main(int argc, char** argv) {
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment());
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::RestEnvironment());
    return Velmor::Testing::runTestsOnXDisplay(argc, argv, "trade panel x11 tests");
}
