#pragma once
// The quit journey's part with an account: a trader of the international site clicks through
// every tab of the trade panel (the futures trail lists last), opens a popup and quits by
// Ctrl+C; then, started again, quits by the close button with the trail orders shown; then,
// started again, logs out with them shown and quits. Each end is clean (exit code 0, no
// report of a sanitizer or the run-time library on the program's stderr).

#include <vector>

#include "Journey.h"

namespace Velmor {
namespace Journeys {

std::vector<Step> quitWithEveryTabShown();

}  // namespace Journeys
}  // namespace Velmor
