#include "tasks/DataLayerWiring.h"

#include "futures/FuturesAccountManager.h"
#include "indicators/IndicatorManager.h"
#include "indicators/IndicatorMap.h"
#include "model/AccountManager.h"
#include "push/PushServices.h"
#include "rest/tasks/OHLCDataRESTAdapter.h"
#include "rest/tasks/UserInfoRequestTask.h"
#include "spot/BorrowAccountManager.h"
#include "spot/SpotRecordManager.h"
#include "tasks/CreateDataPathTask.h"
#include "tasks/RequestAssetsTask.h"

#include <cstdio>

namespace Velmor {
namespace TASK {

DataLayerWiring::DataLayerWiring()
    : klineAdapter_([](const std::string& coinKey, NData::OHLCDataMap& map) -> std::shared_ptr<NData::OHLCDataAdapter> {
          return std::make_shared<API::OHLCDataRESTAdapter>(coinKey, map);
      }),
      userInfoTask_([](const std::shared_ptr<NData::Account>& account) -> std::shared_ptr<OS::Task> {
          return std::make_shared<UserInfoRequestTask>(account);
      }),
      assetsTask_([](const std::shared_ptr<NData::Account>& account) -> std::shared_ptr<OS::Task> {
          return std::make_shared<RequestAssetsTask>(account);
      }) {}

DataLayerWiring::~DataLayerWiring() {
    if (auto* klines = NData::OHLCDataManager::peekInstance()) klines->detach();
    if (auto* spot = NData::SpotAccountManager::peekInstance()) spot->detach();
    if (auto* accounts = NData::AccountManager::peekInstance()) {
        accounts->detach();
        accounts->services.requestSpotAccount = nullptr;
        accounts->services.requestFuturesAccount = nullptr;
        accounts->services.requestBorrowAccount = nullptr;
    }
}

std::vector<DataLayerWiring::Step> DataLayerWiring::steps() {
    using NData::DataModelStep;
    return {
        {DataModelStep::CreateDataPath, [] { CreateDataPathTask::createDataPath(); }},
        // Indicators follow the K-line series: the manager is the first listener of their
        // updates, so indicators are current before any chart redraws.
        {DataModelStep::IndicatorMap, [] { NData::IndicatorMap::getInstance(); }},
        {DataModelStep::IndicatorManager, [] { NData::IndicatorManager::getInstance(); }},
        // Spot balances: the manager follows the tickers and the current account, and loads
        // the balances with the assets task.
        {DataModelStep::SpotAccountManager, [this] { attachSpotAccounts(); }},
        {DataModelStep::SpotRecordManager, [] { NData::SpotRecordManager::getInstance(); }},
    };
}

void DataLayerWiring::putReleases(NData::DataModelSteps& steps) {
    steps.addRelease([] {
        // The exit goes on either way; a thread stopped at its bound had work left on a link
        // the exchange no longer answered, which is worth knowing when an exit seems slow.
        if (!SIO::stopPushConnections())
            std::fprintf(stderr, "velmor: a push connection's network thread was stopped at its bound\n");
    });
}

void DataLayerWiring::attachModel() {
    // K-line series are kept up to date from the exchange's REST interface.
    if (auto* klines = NData::OHLCDataManager::getInstance()) klines->attach(klineAdapter_);
    if (auto* accounts = NData::AccountManager::getInstance()) {
        // A logged-in account's hourly refresh asks the exchange for its user information.
        accounts->attach(userInfoTask_);
        attachAccountServices();
    }
}

void DataLayerWiring::attachSpotAccounts() {
    if (auto* spot = NData::SpotAccountManager::getInstance()) spot->attach(assetsTask_);
}

void DataLayerWiring::attachAccountServices() {
    NData::AccountManager* accounts = NData::AccountManager::getInstance();
    if (!accounts) return;
    using AccountPtr = std::shared_ptr<NData::Account>;
    accounts->services.requestSpotAccount = [](const AccountPtr& account) {
        if (auto* manager = NData::SpotAccountManager::getInstance()) manager->requestSpotAccount(account);
    };
    accounts->services.requestFuturesAccount = [](const AccountPtr& account) {
        if (auto* manager = NData::FuturesAccountManager::getInstance()) manager->requestFuturesAccount(account);
    };
    accounts->services.requestBorrowAccount = [](const AccountPtr& account) {
        if (auto* manager = NData::BorrowAccountManager::getInstance()) manager->requestBorrowAccount(account);
    };
}

}  // namespace TASK
}  // namespace Velmor
