#pragma once
// Which market feeds cannot deliver now, so that a pane still waiting for their data says it
// cannot load instead of turning its loading animation for good: a coin's K-lines whose loads
// keep failing (said by the coin's K-line adapter), and a site whose market push connection
// keeps failing to open (said by the sites' connections; the order books and trades of its
// coins come only through it). A feed counts again the moment a load succeeds or the link
// opens. What failed, and why, the main frame's title band says; this tells only whether.
// It also passes on each opening of a site's link (siteOpened): the network is back, so a
// feed waiting out a long retry delay may try at once.
//
// Threading: UI thread only.

#include <set>
#include <string>

#include "core/ListenerList.h"

namespace Velmor {
namespace NData {

class MarketFeeds {
public:
    // The one the program's feeds report to and its panes read.
    static MarketFeeds& instance();

    // A coin key ("cn.BTC").
    void setKLinesFailing(const std::string& coinKey, bool failing);
    bool areKLinesFailing(const std::string& coinKey) const;
    // A site code ("cn").
    void setSiteFailing(const std::string& site, bool failing);
    bool isSiteFailing(const std::string& site) const;

    // Each change of either.
    OS::ListenerList<void()> changed;

    // A site's market push link opened (the first time, or again after it was down).
    void noteSiteOpened(const std::string& site);
    OS::ListenerList<void(const std::string& site)> siteOpened;

    MarketFeeds() = default;
    MarketFeeds(const MarketFeeds&) = delete;
    MarketFeeds& operator=(const MarketFeeds&) = delete;

private:
    void set(std::set<std::string>& failing, const std::string& key, bool on);

    std::set<std::string> failingKLines_;
    std::set<std::string> failingSites_;
};

}  // namespace NData
}  // namespace Velmor
