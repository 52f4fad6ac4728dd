#pragma once
// Steps and places that journeys kept in files of their own share with those of Journeys.cpp.

#include <string>

#include "Journey.h"

namespace Velmor {
namespace Journeys {

// Started as from a terminal: the splash is drawn while the local data loads.
Step startProgramStep();
// The maximised main frame with the live chart, depth and trades drawn.
Step mainFrameLiveStep();
// The title band's login button opens the login window.
Step loginWindowOpensStep();
// A password login in the open login window; seen when the spot order window of the account
// is shown.
Step passwordLoginStep(const std::string& name, const std::string& password);
// The maximised main frame (xid 0 when there is none).
TopWindow mainFrameWindow(Journey& j);
// Clicks the main frame's close button.
void clickCloseButton();

// Types into the focused field and waits (a little) until the field's pixels change, so that
// a screenshot taken next shows what was typed.
inline bool typeAndSee(Journey& j, const ScreenRect& field, const std::string& text) {
    const uint64_t before = j.screen().regionHash(field);
    Screen::type(text);
    return j.waitFor([&] { return j.screen().regionHash(field) != before; }, 2000);
}

}  // namespace Journeys
}  // namespace Velmor
