/*
 * Holds the failing coin keys and failing sites as two sets, where being in the set is the whole
 * state. Both setters go through set, which tells listeners of changed; an opened link is passed
 * on separately and clears no failing mark here.
 */
#include "model/MarketFeeds.h"

#include "core/NoDestructor.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

MarketFeeds& MarketFeeds::instance() {
    static OS::NoDestructor<MarketFeeds> feeds;
    return *feeds;
}

void MarketFeeds::setKLinesFailing(const std::string& coinKey, bool failing) { set(failingKLines_, coinKey, failing); }

bool MarketFeeds::areKLinesFailing(const std::string& coinKey) const {
    VELMOR_DCHECK_UI_THREAD();
    return failingKLines_.count(coinKey) != 0;
}

void MarketFeeds::setSiteFailing(const std::string& site, bool failing) { set(failingSites_, site, failing); }

bool MarketFeeds::isSiteFailing(const std::string& site) const {
    VELMOR_DCHECK_UI_THREAD();
    return failingSites_.count(site) != 0;
}

void MarketFeeds::noteSiteOpened(const std::string& site) {
    VELMOR_DCHECK_UI_THREAD();
    siteOpened.notify(site);
}

void MarketFeeds::set(std::set<std::string>& failing, const std::string& key, bool on) {
    VELMOR_DCHECK_UI_THREAD();
    // Repeating a state notifies nobody: a second true finds the key present, and false for an
    // unmarked key erases nothing.
    const bool changedNow = on ? failing.insert(key).second : failing.erase(key) != 0;
    if (changedNow) changed.notify();
}

}  // namespace NData
}  // namespace Velmor
