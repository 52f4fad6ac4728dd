#pragma once
// Steps and looks that several journeys share (defined in Journeys.cpp).

#include <string>

#include "Journey.h"

namespace Velmor {
namespace Journeys {

// The maximised main frame, or xid 0.
TopWindow mainFrame(Journey& j);
// "" when seen, else what was missing.
std::string expect(bool seen, const std::string& otherwise);
std::string msText(double ms);
// The depth's and trades' prices beside the chart change within ms.
bool boardMovesWithin(Journey& j, int ms);

Step startProgram();
// With printColdStart, the figure of the cold start.
Step mainFrameLive(bool printColdStart);
Step tickerMoves();
Step loginWindowOpens();
// A password login; seen when the account is current (its spot order window shows).
Step passwordLogin(const std::string& name, const std::string& password, bool remember);

}  // namespace Journeys
}  // namespace Velmor
