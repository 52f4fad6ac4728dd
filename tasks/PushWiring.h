#pragma once
// The push client's part of the composition root: the one set of delivery targets
// (SIO::PushTargets) every push handler delivers to, the two connection maps made on it, the
// account manager's push services and the market model's channels.
//
//   made        fills the targets: each delivery goes to its model's manager (spot open
//               orders and balances, lending, futures account, positions, orders, index and
//               estimated prices) while that manager lives; a late one finds none and is
//               dropped. The decoders of pushed positions and orders are the futures model's.
//   steps()     the sites' map built on the targets (its connections start connecting); the
//               accounts' map made empty and given the targets
//   attachServices()  once the data model exists: the account manager opens, closes and
//               (un)subscribes account connections through the accounts' map
//               (attachAccountServices); the order-book and trade-history managers subscribe
//               their channels through the sites' map (attachMarketChannels)
//   destroyed   takes the services and channels back from the managers still alive.
//               Connections already made keep their share of the targets (constant, and
//               capturing nothing that goes): a network thread still decoding at exit reads
//               nothing freed.
//
// The connections are stopped by SIO::stopPushConnections, first thing of the data layer's
// teardown.
//
// A pushed position, for one: the accounts' map makes the account's FuturesPositionHandler
// with targets(); on the network thread it decodes with targets().positionsDecoder
// (FuturesPositionList::decodePush), and on the UI thread delivers to onPositionPushed,
// which hands the list to FuturesPositionManager.
//
// Threading: UI thread only. The targets are complete before any connection exists and never
// change afterwards.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "model/DataModel.h"
#include "push/PushTargets.h"

namespace Velmor {
namespace TASK {

class PushWiring {
public:
    using Step = std::pair<NData::DataModelStep, std::function<void()>>;

    PushWiring();
    ~PushWiring();
    PushWiring(const PushWiring&) = delete;
    PushWiring& operator=(const PushWiring&) = delete;

    // The two connection maps in start-up order.
    std::vector<Step> steps();
    // The same without a start-up sequence (tests): the sites' map built, the accounts' map
    // made and given the targets.
    void createSiteConnections();
    void createAccountConnections();
    // The account manager's push services and the market managers' channels; after the
    // data model is made (or, in a test, after the managers it uses).
    void attachServices();
    void attachAccountServices();
    // Nothing without the sites' map.
    void attachMarketChannels();

    // What every handler of the program's connections delivers to.
    const std::shared_ptr<const SIO::PushTargets>& targets() const { return targets_; }

private:
    const std::shared_ptr<const SIO::PushTargets> targets_;
    bool servicesAttached_ = false;
    bool channelsAttached_ = false;
};

}  // namespace TASK
}  // namespace Velmor
