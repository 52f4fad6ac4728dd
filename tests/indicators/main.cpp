#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/win32/DispatchGuard.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest gives every suite its own application folder; a run by hand gets a fresh one.
    if (!std::getenv("VELMOR_HOME")) {
        char tmpl[] = "/tmp/velmor-indicators-test-XXXXXX";
        if (!mkdtemp(tmpl)) return 2;
        setenv("VELMOR_HOME", tmpl, 1);
    }
    Velmor::Platform::setStrictDispatchExceptions(true);
    return RUN_ALL_TESTS();
}
