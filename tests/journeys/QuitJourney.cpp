// The quit journey's part with an account (see QuitJourney.h). Places are those of the
// maximised main frame on the journeys' 1280 x 800 screen, with the trade panel at its default
// height under the market.
#include "QuitJourney.h"

#include <chrono>
#include <functional>
#include <string>

#include "FuturesJourney.h"
#include "JourneySteps.h"

namespace Velmor {
namespace Journeys {

namespace {

constexpr int kSeenMs = 5000;
constexpr int kQuitMs = 5000;

// The trade panel's tree (left) and the tab strip of the open and finished orders' views.
constexpr int kTreeX = 60;
constexpr int kHoldY = 672, kPendingY = 700, kHistoryY = 728;
constexpr int kNormalTabX = 188, kTrailTabX = 272, kTabY = 646;
// The futures account bar's transfer button, and the title band's futures display button.
constexpr int kTransferX = 1201, kAccountBarY = 614;
constexpr int kCloseX = 1266, kCloseY = 12;
// The account bar's account button and, on its drop list, the first account's "退出" (from
// the list's top right corner: under the 30-pixel head, the right end of the first row).
constexpr int kAccountButtonX = 140, kLogoutDx = -22, kLogoutDy = 42;
// A strip of the list's first row (the account's name), over the views' tab strip.
const ScreenRect kAccountListRow{60, 634, 200, 16};
// A resting place for the pointer: over the trades list.
constexpr int kRestX = 1180, kRestY = 300;
// The trade panel's area under its account bar, and its tree with the tree's background.
const ScreenRect kTradeViews{0, 628, 1280, 172};
const ScreenRect kTree{2, 660, 130, 130};
constexpr uint32_t kTreeBackground = 0xF8FAFC;

// What the sanitizers and the run-time library write when something went wrong.
std::string reportIn(const std::string& errors) {
    for (const char* mark : {"pure virtual", "runtime error", "AddressSanitizer", "LeakSanitizer", "ThreadSanitizer",
                             "terminate called", "Segmentation fault"}) {
        const size_t at = errors.find(mark);
        if (at != std::string::npos) return errors.substr(at, 300);
    }
    return std::string();
}

// The action ends the program within the quit's 5 s, with exit code 0 and nothing reported.
Step endsCleanly(const std::string& name, std::function<void(Journey&)> action) {
    return {name, [name, action](Journey& j) {
                const auto t0 = std::chrono::steady_clock::now();
                action(j);
                int status = -1;
                if (!j.program().waitExit(kQuitMs, &status)) return std::string("still running 5 s later");
                j.figure(name + ": " + msText(Journey::msSince(t0)));
                const std::string report = reportIn(j.program().errors());
                if (!report.empty()) return "the program reported: " + report;
                return expect(status == 0, "ended with status " + std::to_string(status));
            }};
}

// Clicks and waits until the trade panel's views change (a tab or node that was chosen
// already changes nothing, which is fine too).
void clickAndSettle(Journey& j, int x, int y) {
    const uint64_t before = j.screen().regionHash(kTradeViews);
    Screen::click(x, y);
    Screen::move(kRestX, kRestY);
    j.waitFor([&] { return j.screen().regionHash(kTradeViews) != before; }, 1500);
}

// The trail tab of a node's views.
Step trailTabShown(int node) {
    return {"the trail orders shown", [node](Journey& j) {
                clickAndSettle(j, kTreeX, node);
                clickAndSettle(j, kTrailTabX, kTabY);
                return expect(j.program().running(), "the program ended");
            }};
}

// Every node of the futures tree with both tabs of its views, as a trader clicks through
// them; it ends on the trail tab of `lastNode`.
Step everyTabShown(int lastNode) {
    return {"every tab of the trade panel shown, the trail orders last", [lastNode](Journey& j) {
                for (int y : {kHoldY, kPendingY, kHistoryY}) {
                    clickAndSettle(j, kTreeX, y);
                    if (y == kHoldY) continue;
                    clickAndSettle(j, kTrailTabX, kTabY);
                    j.screenshot(y == kPendingY ? "open-trail" : "finished-trail");
                    clickAndSettle(j, kNormalTabX, kTabY);
                }
                clickAndSettle(j, kTreeX, lastNode);
                clickAndSettle(j, kTrailTabX, kTabY);
                return expect(j.program().running(), "the program ended");
            }};
}

Step transferWindowOpen() {
    return {"the transfer window open over the main frame", [](Journey& j) {
                Screen::click(kTransferX, kAccountBarY);
                Screen::move(kRestX, kRestY);
                return expect(j.waitFor([&] { return j.screen().findWindow("FuturesTransferWnd").xid != 0; }, kSeenMs),
                              "no transfer window");
            }};
}

std::vector<Step> loggedInOnAContract() {
    return {startProgram(),
            mainFrameLive(false),
            loginWindowOpens(),
            internationalSiteTab(),
            passwordLogin("trader@velmor.test", "velmor-demo", false),
            chooseContract()};
}

}  // namespace

std::vector<Step> quitWithEveryTabShown() {
    std::vector<Step> steps;
    auto add = [&steps](std::vector<Step> more) { steps.insert(steps.end(), more.begin(), more.end()); };
    // The market held from here on: a delivery would take the contract away from the frame (to
    // the site's spot BTC, whose trade panel has no futures tree and no transfer button).
    add({marketHeld()});
    // Ctrl+C with the finished trail orders shown and the transfer window open.
    add(loggedInOnAContract());
    add({everyTabShown(kHistoryY), transferWindowOpen(),
         endsCleanly("Ctrl+C with every tab shown and a popup open", [](Journey& j) { j.program().interrupt(); })});
    // The close button with the open trail orders shown (each pane, once made, stays for the
    // run: a tab shown once is a tab shown).
    add(loggedInOnAContract());
    add({trailTabShown(kPendingY),
         endsCleanly("the close button with the trail orders shown", [](Journey&) { Screen::click(kCloseX, kCloseY); })});
    // Logging out with the trail orders shown: the trade panel goes, the program goes on.
    add(loggedInOnAContract());
    add({trailTabShown(kHistoryY),
         {"logged out from the account bar: the trade panel goes",
          [](Journey& j) {
              if (j.screen().countColour(kTree, kTreeBackground, 2) < 1000) return std::string("no trade tree before");
              const uint64_t rowBefore = j.screen().regionHash(kAccountListRow);
              Screen::click(kAccountButtonX, kAccountBarY);
              // The list takes a click once it is drawn (its rows are laid out with its first
              // picture): its first row stands where the views' tabs were, in text.
              TopWindow list;
              if (!j.waitFor(
                      [&] {
                          list = j.screen().findWindow("UILoginedAccountList");
                          return list.xid != 0 && j.screen().regionHash(kAccountListRow) != rowBefore &&
                                 j.screen().distinctColours(kAccountListRow) >= 8;
                      },
                      kSeenMs))
                  return std::string("no account list");
              j.screenshot("account-list");
              Screen::click(list.rect.x + list.rect.w + kLogoutDx, list.rect.y + kLogoutDy);
              Screen::move(kRestX, kRestY);
              // The market fills the window again: the tree's light background is gone.
              return expect(j.waitFor([&] { return j.screen().countColour(kTree, kTreeBackground, 2) < 100; }, kSeenMs) &&
                                j.program().running(),
                            "the trade panel stayed");
          }},
         endsCleanly("Ctrl+C after the logout", [](Journey& j) { j.program().interrupt(); })});
    return steps;
}

}  // namespace Journeys
}  // namespace Velmor
