#include <gtest/gtest.h>

#include "platform/win32/DispatchGuard.h"
#include "tests/support/TestHome.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest gives every suite its own application folder; a run by hand gets a fresh one.
    if (!Velmor::Testing::ensureTestHome("velmor-chart-test")) return 2;
    // An exception escaping to the loop fails the test instead of being dropped.
    Velmor::Platform::setStrictDispatchExceptions(true);
    return RUN_ALL_TESTS();
}

// Pango hands font matching to a thread of its own and waits on it with GLib's primitives,
// which ThreadSanitizer does not see: the font data that thread writes reads as a race on the
// UI thread. Only that is suppressed; the chart's own threads (template saves) stay checked.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so\n"
           "race:FcValueSave\n"
           "thread:FcFontSetMatch\n";
}
