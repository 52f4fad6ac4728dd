// velmor_journeys [--window-manager] <journey> <program>: runs one trader journey against the
// given velmor executable on a private Xvfb display and the loopback exchange; with
// --window-manager, under a real window manager started on that display first (as on every
// desktop). Screenshots, the program's output and the exchange's log go to
// $VELMOR_JOURNEYS_OUT/<journey>/ (build/journeys/ of the source tree by default), or
// .../wm/<journey>/ under the window manager. Exit code 0 when every step was seen.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "Journey.h"
#include "Journeys.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XvfbServer.h"

#ifndef VELMOR_JOURNEYS_OUT_DEFAULT
#define VELMOR_JOURNEYS_OUT_DEFAULT "build/journeys"
#endif

int main(int argc, char** argv) {
    using namespace Velmor::Journeys;
    const bool underWindowManager = argc > 1 && std::string(argv[1]) == "--window-manager";
    if (underWindowManager) {
        --argc;
        ++argv;
    }
    if (argc < 3 || !findJourney(argv[1])) {
        std::fprintf(stderr, "usage: velmor_journeys [--window-manager] <journey> <velmor executable>\njourneys:");
        for (const std::string& n : journeyNames()) std::fprintf(stderr, " %s", n.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const char* outEnv = std::getenv("VELMOR_JOURNEYS_OUT");
    std::string out = outEnv && *outEnv ? outEnv : VELMOR_JOURNEYS_OUT_DEFAULT;
    if (underWindowManager) out += "/wm";
    // Always a display of its own: a journey's windows and input must not meet anyone else's.
    ::unsetenv("DISPLAY");
    Velmor::Testing::XvfbServer xvfb;
    if (!xvfb.startIfNeeded(std::string(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24"))) {
        std::fprintf(stderr, "journey %s: no X display: %s\n", argv[1], xvfb.error().c_str());
        return 1;
    }
    Velmor::Testing::WindowManager manager;
    if (underWindowManager) {
        if (!manager.start()) {
            std::fprintf(stderr, "journey %s: no window manager: %s\n", argv[1], manager.error().c_str());
            return 1;
        }
        std::printf("journey %s: under the window manager %s\n", argv[1], Velmor::Testing::WindowManager::name());
    }
    try {
        Journey journey(argv[1], argv[2], out);
        return journey.run(findJourney(argv[1])());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "journey %s: could not be set up: %s\n", argv[1], e.what());
        return 1;
    }
}
