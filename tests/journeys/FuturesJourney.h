#pragma once
// The futures journey: transfer, a limit long, its profit with the price, the close, and the
// lever and margin-mode switches refused with the position and accepted without.

#include <vector>

#include "Journey.h"

namespace Velmor {
namespace Journeys {

std::vector<Step> futuresJourney();

// On the login window: the international site's tab chosen.
Step internationalSiteTab();
// This week's BTC contract chosen from the title band's coin list: the futures order window
// opens.
Step chooseContract();

}  // namespace Journeys
}  // namespace Velmor
