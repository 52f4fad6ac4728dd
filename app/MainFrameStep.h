#pragma once
// The one place where the start-up meets the main frame. The trading windows' main frame is
// not part of the program yet: the code that builds it sets `mainFrameStep()` once, before
// the splash asks for it. While it is empty the splash says that the main window does not
// exist and the program ends when the splash is closed.
//
// Threading: UI thread only.

#include <functional>

class OWindowImplBase;

struct MainFrameStep {
    // The main frame, made hidden on the first call (then built in stages); never null once set.
    std::function<OWindowImplBase*()> getInstance;
    // Whether the frame has finished its staged construction and may be shown.
    std::function<bool(OWindowImplBase*)> isReady;

    explicit operator bool() const { return getInstance && isReady; }
};

MainFrameStep& mainFrameStep();
