#pragma once
// Journey 6: borrowing, the loan being lent, repaying and the records of it.

#include <vector>

#include "Journey.h"

namespace Velmor {
namespace Journeys {

std::vector<Step> lendingJourney();

}  // namespace Journeys
}  // namespace Velmor
