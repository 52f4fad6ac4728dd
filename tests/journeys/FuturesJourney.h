#pragma once
// The futures journey: transfer, a limit long, its profit with the price, the close, and the
// lever and margin-mode switches refused with the position and accepted without.

#include <vector>

#include "Journey.h"

namespace Velmor {
namespace Journeys {

std::vector<Step> futuresJourney();

// Before the program starts: the exchange's market held still at one moment (the suites'), so
// that no weekly futures delivery comes while the journey trades a contract, and the market is
// the same in every run. The program must first load the contracts of that moment: held once it
// runs, the exchange would list other contracts from then on, as at a delivery.
Step marketHeld();

// On the login window: the international site's tab chosen.
Step internationalSiteTab();
// This week's BTC contract chosen from the title band's coin list: the futures order window
// opens.
Step chooseContract();

}  // namespace Journeys
}  // namespace Velmor
