#include <gtest/gtest.h>

#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/XvfbServer.h"
#include "tests/ui/spot/entry/EntryTestSupport.h"

// The window tests run headless; the one test on a real X display gets a private Xvfb
// when there is no desktop.
int main(int argc, char** argv) {
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment());
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::RestEnvironment());
    ::testing::AddGlobalTestEnvironment(new EntryTest::EntryEnvironment());
    return Velmor::Testing::runTestsOnXDisplay(argc, argv, "spot order entry tests");
}
