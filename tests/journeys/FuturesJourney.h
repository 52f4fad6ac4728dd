#pragma once
// The futures journey: transfer, a limit long, its profit with the price, the close, and the
// lever and margin-mode switches refused with the position and accepted without.

#include <string>
#include <vector>

#include "Journey.h"

namespace Velmor {
namespace Journeys {

std::vector<Step> futuresJourney();
// The futures delivery journey: a long opened on next week's contract just before Friday's
// delivery, the delivery passing on the exchange's held clock, the same contract traded as this
// week's at this week's book, and the position, held across, closed.
std::vector<Step> futuresDeliveryJourney();

// Before the program starts: the exchange's market held still at one moment (the suites'), so
// that no weekly futures delivery comes while the journey trades a contract, and the market is
// the same in every run. The program must first load the contracts of that moment: held once it
// runs, the exchange would list other contracts from then on, as at a delivery.
Step marketHeld();

// On the login window: the international site's tab chosen.
Step internationalSiteTab();
// BTC's contract of a period ("this_week", "next_week") chosen from the title band's coin list:
// the futures order window opens.
Step chooseContract(const std::string& period = "this_week");

}  // namespace Journeys
}  // namespace Velmor
