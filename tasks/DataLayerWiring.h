#pragma once
// The data layer's own part of the composition root: the start-up steps of the objects above
// the model that the data layer needs from the first start on (the data folder and key store,
// the indicator registry, the spot account and record managers),
// what must stop before the data layer goes, and what the objects the model makes itself are
// given once they exist: the K-line manager its REST adapters, the account manager the
// accounts' hourly refresh task and the services it drives (the spot, futures and borrow
// data of an account that becomes current).
//
// A spot balance load, for one: the account manager's requestSpotAccount service (filled
// here) calls SpotAccountManager::requestSpotAccount, whose loadAssets calls assetsTask_,
// which makes a RequestAssetsTask, whose request is API::GetAssetsRequest.
//
// Its owner (the program's root, or a test) keeps it alive while the managers may start
// loads; the destructor takes back what it handed to the managers still alive.
//
// Threading: UI thread only.

#include <functional>
#include <utility>
#include <vector>

#include "model/Account.h"
#include "model/DataModel.h"
#include "model/OHLCDataManager.h"
#include "spot/SpotAccountManager.h"

namespace Velmor {
namespace TASK {

class DataLayerWiring {
public:
    using Step = std::pair<NData::DataModelStep, std::function<void()>>;

    DataLayerWiring();
    ~DataLayerWiring();
    DataLayerWiring(const DataLayerWiring&) = delete;
    DataLayerWiring& operator=(const DataLayerWiring&) = delete;

    // The data folder, the indicator registry and manager, the
    // spot account manager (given its assets loads) and the spot record manager, in start-up
    // order.
    std::vector<Step> steps();
    // The push connections stop before anything of the data layer goes.
    void putReleases(NData::DataModelSteps& steps);
    // Once NData::initializeDataModel has made the model: the K-line manager gets its REST
    // adapters, the account manager the refresh task and its account services.
    void attachModel();

    // The spot account manager gets its assets loads now (made when not made yet): for
    // tests, which have no start-up sequence.
    void attachSpotAccounts();
    // Fills the account manager's spot, futures and borrow services: each account that
    // becomes current has its records made and loaded by the three managers.
    void attachAccountServices();

private:
    const NData::OHLCDataManager::AdapterFactory klineAdapter_;
    const NData::Account::UserInfoTaskFactory userInfoTask_;
    const NData::SpotAccountManager::AssetsTaskFactory assetsTask_;
};

}  // namespace TASK
}  // namespace Velmor
