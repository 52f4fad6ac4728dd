#include "tests/support/XvfbServer.h"

// Without a desktop, a private Xvfb serves this program's tests.
int main(int argc, char** argv) {
    return Velmor::Testing::runTestsOnXDisplay(argc, argv, "app x11 tests");
}
