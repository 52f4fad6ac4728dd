#pragma once
// Steps and looks that journeys of several files share (defined in Journeys.cpp; what the
// exchange was asked and typing, in JourneySteps.cpp).

#include <cstdint>
#include <string>

#include "Journey.h"

namespace Velmor {
namespace Journeys {

// The spot order window, shown for the current account at the frame's left under the chart's
// period bar (over none of the frame's controls), and the green of its buy side.
const ScreenRect kSpotOrderWindow{0, 50, 272, 335};
constexpr uint32_t kBuyGreen = 0x0CA01E;

// "" when seen, else what was missing.
std::string expect(bool seen, const std::string& otherwise);
// A duration for a figure: "123 ms".
std::string msText(double ms);

// How many requests of a REST path ("api/userinfo.do") the exchange has received; with
// cookieText, only those whose Cookie header holds that text.
int requestsTo(Journey& j, const std::string& path, const std::string& cookieText = std::string());

// The exchange's book now, as its matching sees it (and the depth pane shows it): the last price
// and the best bid and ask of a spot coin ("cn" or "com", "btc" or "ltc") or, with a period
// ("this_week", "next_week", "quarter"), of that contract of the "com" site. The market moves
// with the hour: a journey chooses the prices it types from here, so that an order meant to
// rest rests, and one meant to cross crosses, at any hour.
struct BookTop {
    double last = 0, bid = 0, ask = 0;
    std::string contractId;  // of a contract: the id it is listed under
};
BookTop bookTop(Journey& j, const std::string& site, const std::string& coin, const std::string& period = "");
// A price as the order forms take it: two decimals.
std::string priceText(double price);

// Types into the focused field and waits (a little) until the field's pixels change, so that
// a screenshot taken next shows what was typed; false when they did not change.
bool typeAndSee(Journey& j, const ScreenRect& field, const std::string& text);

// Started as from a terminal: the splash is drawn while the local data loads.
Step startProgram();
// The maximised main frame with a drawn chart, depth and trades (with printColdStart, the
// figure of the cold start).
Step mainFrameLive(bool printColdStart);
// The login window: titled as the main frame, but not the maximised one (xid 0 when none).
TopWindow loginWindow(Journey& j);
// The main frame's login button opens the login window, drawn.
Step loginWindowOpens();
// The password form filled and sent: the login window goes and the spot order window comes.
Step passwordLogin(const std::string& name, const std::string& password, bool remember);

}  // namespace Journeys
}  // namespace Velmor
