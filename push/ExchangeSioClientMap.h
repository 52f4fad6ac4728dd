#pragma once
// The two site connections that carry public market data, "cn" and "com", both without a
// user id, each with the handlers of its rows of the market channel table. Tickers, futures
// indices, estimated prices and contract lists are subscribed from the start; order books
// and trade histories only while somebody uses them: the order-book and trade-history
// managers subscribe and unsubscribe them by the key of the object they feed (the program's
// push wiring gives them this map as their MarketChannels).
//
// Both connections are kept connected for the whole run (see SioClient). A connection that is
// not open and has been retried kRetriesBeforeCannotLoad times since it was last open (or was
// given up) marks its site as failing in NData::MarketFeeds, so that the depth and trades
// panes of its coins say they cannot load; its next open clears the mark. Every open is
// also passed on to the market feeds' siteOpened.
//
// Threading: UI thread only. The network thread only routes events through each
// connection's own routing table.

#include <memory>
#include <string>
#include <vector>

#include "core/HashMap.h"
#include "core/ListenerList.h"
#include "core/Singleton.h"
#include "model/MarketChannels.h"
#include "push/ChannelTables.h"
#include "push/SioClient.h"

namespace Velmor {
namespace SIO {

class ExchangeSioClientMap : public Util::HashMap<std::string, std::shared_ptr<SioClient>>,
                             public OS::Singleton<ExchangeSioClientMap>,
                             public NData::MarketChannels {
public:
    static constexpr unsigned kRetriesBeforeCannotLoad = 3;

    // An empty map (the program's too, until its push wiring builds it); build() makes the
    // connections.
    ExchangeSioClientMap() = default;
    // Ends the connections; their sites' marks in the market feeds go with them.
    ~ExchangeSioClientMap() override;

    // Creates and connects the "cn" and "com" connections, then registers the market channel
    // table on them (while both are still connecting, so nothing is sent until they open),
    // each handler delivering to targets. A map already built stays as it is.
    void build(const SharedTargets& targets);

    // Sets (or clears) the subscribed flag of the handler registered under a model key; the
    // connection then sends "addPushType" (or "removePushType") for its channel. Setting a
    // flag it already has sends nothing. A key whose site has no connection, or that no row
    // registered, throws OS::Exception.
    void subscribe(const std::string& key) override;
    void unsubscribe(const std::string& key) override;
    void forgetStream(const std::string& key) override;

    // The handler object of a table row.
    static std::shared_ptr<SioEventHandler> makeHandler(const MarketChannelRow& row, const SharedTargets& targets);

    // Whether a site connection keeps failing to deliver (see above).
    static bool keepsFailing(const SioClient& site);

private:
    std::shared_ptr<SioEventHandler> handlerOf(const std::string& key) const;

    // Each connection's link, followed into the market feeds.
    std::vector<OS::Subscription> linkFollowers_;
};

}  // namespace SIO
}  // namespace Velmor
