// The gallery on a real display under Xvfb: typing into an edit with xdotool, a click on an
// option, and a screenshot in which the Chinese text is readable. It needs the x11 display
// back end, which is not part of this build yet.

#include <gtest/gtest.h>

#include <cstdlib>

TEST(DuiX11, GalleryTypingClickAndScreenshotUnderXvfb) {
#ifndef VELMOR_HAVE_X11_BACKEND
    GTEST_SKIP() << "the x11 display back end is not built yet: this test runs once it is";
#else
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: run under xvfb-run -a -s \"-screen 0 1280x800x24\"";
    FAIL() << "wire the x11 back end in here: open gallery.xml, xdotool type into \"edit\", click \"opt_com\", "
              "XGetImage the window and check the CJK label's pixels";
#endif
}
