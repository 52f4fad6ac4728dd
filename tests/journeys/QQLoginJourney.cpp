// The QQ sign-in through the web helper (a WebKitGTK process of its own beside the program): the
// login window's QQ button opens the helper's window with the exchange's sign-in page; the
// trader authorises there with a click, as in a browser; the helper hands the final page's
// session to the program, which loads the account's information with it and makes the account
// current. Everything is seen on the display and in the exchange's request record.
#include "QQLoginJourney.h"

#include <string>

#include "JourneySteps.h"

namespace Velmor {
namespace Journeys {

namespace {

// The helper's window comes up with a web engine behind it: a few seconds under a sanitizer.
constexpr int kHelperMs = 30000;
constexpr int kShowMs = 15000;

// The login form's QQ button, from the login window's top right corner.
constexpr int kQQButtonDx = -320, kQQButtonDy = 420;
// The exchange's sign-in page: its blue authorise button fills the top of the page's box.
constexpr int kAuthoriseDy = 96;
constexpr uint32_t kPageButtonBlue = 0x2E86DE;

// The sign-in window: a viewable top-level window of another process than the program.
TopWindow helperWindow(Journey& j) {
    for (const TopWindow& w : j.screen().windows())
        if (w.viewable && w.pid > 0 && w.pid != j.program().pid()) return w;
    return TopWindow{};
}

std::vector<Step> steps() {
    return {
        startProgram(),
        mainFrameLive(false),
        loginWindowOpens(),
        {"the QQ button opens the sign-in window with the exchange's page",
         [](Journey& j) {
             const TopWindow login = loginWindow(j);
             Screen::click(login.rect.x + login.rect.w + kQQButtonDx, login.rect.y + kQQButtonDy);
             // A window just mapped shows what lay beneath it until the web engine paints, and the
             // login form beneath has a blue button of its own: the page's button is looked for
             // in the band at the top of the window, where the form has none.
             const bool shown = j.waitFor(
                 [&] {
                     const TopWindow w = helperWindow(j);
                     const ScreenRect band{w.rect.x, w.rect.y + kAuthoriseDy - 32, w.rect.w, 64};
                     return w.xid != 0 && j.screen().countColour(band, kPageButtonBlue, 8) > 3000;
                 },
                 kHelperMs);
             if (!shown) return std::string("no sign-in window showing the exchange's page");
             return expect(requestsTo(j, "link/qq/call.do") == 1, "the sign-in page was not asked for once");
         }},
        {"authorised on the page: the sign-in window goes and the program is logged in",
         [](Journey& j) {
             const TopWindow w = helperWindow(j);
             Screen::click(w.rect.x + w.rect.w / 2, w.rect.y + kAuthoriseDy);
             if (!j.waitFor([&] { return requestsTo(j, "link/qq/callback.do") > 0; }, kShowMs))
                 return std::string("the page did not move on to its final page");
             if (!j.waitFor([&] { return helperWindow(j).xid == 0 && loginWindow(j).xid == 0; }, kShowMs))
                 return std::string("the sign-in or the login window stayed open");
             // The account is current: the spot order window opens with its green buy side.
             if (!j.waitFor([&] { return j.screen().countColour(kSpotOrderWindow, kBuyGreen, 40) > 1000; }, kShowMs))
                 return std::string("no spot order window after the sign-in");
             return expect(requestsTo(j, "api/userinfo.do", "coin_session_id_o=") >= 1,
                           "the account's information was not asked for with the page's session");
         }},
    };
}

}  // namespace

std::vector<Step> qqLoginJourney() { return steps(); }

}  // namespace Journeys
}  // namespace Velmor
