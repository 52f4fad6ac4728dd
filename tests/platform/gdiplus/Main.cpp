/*
 * Runs the tests between GDI+ startup and shutdown, and exits with 2 when startup fails.
 */
#include <gtest/gtest.h>

#include "platform/gdiplus/gdiplus.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 2;
    int rc = RUN_ALL_TESTS();
    Gdiplus::GdiplusShutdown(token);
    return rc;
}
