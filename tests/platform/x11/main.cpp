#include "tests/support/XvfbServer.h"

// Plain ctest works without a desktop: a private Xvfb serves this program's tests.
int main(int argc, char** argv) { return Velmor::Testing::runTestsOnXDisplay(argc, argv, "x11 tests"); }
