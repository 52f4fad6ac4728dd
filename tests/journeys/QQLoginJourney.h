#pragma once
// The QQ sign-in: the login window's QQ route opens the web helper's sign-in window, the
// trader authorises there, and the program ends logged in with the account the page names.

#include <vector>

#include "Journey.h"

namespace Velmor {
namespace Journeys {

std::vector<Step> qqLoginJourney();

}  // namespace Journeys
}  // namespace Velmor
