/*
 * Drives the data layer's start-up from one ordered table, and its teardown from callbacks
 * collected in a DataModelSteps. A row holds either the model's own creation function or null; for
 * a null row initializeDataModel turns to the callback stored at the same index, and set and
 * pending use the same null test to tell which steps are open to other subsystems. Row i stands
 * for enum value i + 1, so table, enum and callback array have to change together. Filling the
 * steps comes first, then initializeDataModel, and releaseDataModel last.
 */
#include "model/DataModel.h"

#include <array>

#include "core/Exception.h"
#include "core/TaskManager.h"
#include "model/Account2Maps.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/AccountSettingsList.h"
#include "model/AccountSettingsManager.h"
#include "model/CoinList.h"
#include "model/ExchangeList.h"
#include "model/FrameManager.h"
#include "model/OHLCDataManager.h"
#include "model/OHLCDataMap.h"
#include "model/OrderBookList.h"
#include "model/OrderBookManager.h"
#include "model/PriceAlertManager.h"
#include "model/RawAccountManager.h"
#include "model/RawPriceAlertList.h"
#include "model/TickerList.h"
#include "model/TradeHistoryList.h"
#include "model/TradeHistoryManager.h"
#include "platform/win32/ThreadCheck.h"
#include "store/PropertyManager.h"
#include "store/RawAccountList.h"
#include "store/RawPropertyList.h"

namespace Velmor {
namespace NData {

namespace {

using Create = void (*)();

// Gives singletons of different types one plain signature, so the table can hold a pointer to
// each. The result of getInstance is dropped because only the creation it triggers matters.
template <typename T>
void make() {
    T::getInstance();
}

struct StepEntry {
    const char* name;
    // The model's own creation, or null for a step a later subsystem fills.
    Create own;
};

// Every step of the start-up, in order. The entries without a function of the model's own
// are the later subsystems' steps (filled through DataModelSteps::set).
const std::array<StepEntry, kDataModelStepCount>& stepTable() {
    // Rows must follow the enum's order: row 0 is step 1 and row 52 is FrameManager, step 53. An
    // extra row does not compile, but a forgotten one does, leaving a last entry whose name and
    // function are both null.
    static const std::array<StepEntry, kDataModelStepCount> table = {{
        {"CreateDataPathTask", nullptr},
        {"ExchangeList", &make<ExchangeList>},
        {"CoinList", &make<CoinList>},
        {"ExchangeSioClientMap", nullptr},
        {"AccountSioClientMap", nullptr},
        {"OHLCDataMap", &make<OHLCDataMap>},
        {"OHLCDataManager", &make<OHLCDataManager>},
        {"IndicatorMap", nullptr},
        {"IndicatorManager", nullptr},
        {"TickerList", &make<TickerList>},
        {"FuturesIndicesList", nullptr},
        {"FuturesEstimatedPriceList", nullptr},
        {"RawPriceAlertList", &make<RawPriceAlertList>},
        {"PriceAlertManager", &make<PriceAlertManager>},
        {"TradeHistoryList", &make<TradeHistoryList>},
        {"TradeHistoryManager", &make<TradeHistoryManager>},
        {"AccountList", &make<AccountList>},
        {"AccountManager", &make<AccountManager>},
        {"AccountSettingsList", &make<AccountSettingsList>},
        {"AccountSettingsManager", &make<AccountSettingsManager>},
        {"RawAccountList", &make<RawAccountList>},
        {"RawAccountManager", &make<RawAccountManager>},
        {"RawPropertyList", &make<RawPropertyList>},
        {"PropertyManager", &make<PropertyManager>},
        {"TaskManager", &make<OS::TaskManager>},
        {"Account2PendingSpotOrderList", &make<Account2PendingSpotOrderList>},
        {"SpotOrderPendingManager", nullptr},
        {"Account2SpotOrderHistoryList", &make<Account2SpotOrderHistoryList>},
        {"SpotOrderHistoryManager", nullptr},
        {"Account2SpotRecordList", &make<Account2SpotRecordList>},
        {"SpotRecordManager", nullptr},
        {"Account2SpotAccount", &make<Account2SpotAccount>},
        {"SpotAccountManager", nullptr},
        {"FuturesAccountList", nullptr},
        {"FuturesAccountManager", nullptr},
        {"Account2FuturesOrderPendingList", &make<Account2FuturesOrderPendingList>},
        {"Account2FuturesPositionList", &make<Account2FuturesPositionList>},
        {"Account2FuturesOrderHistoryList", &make<Account2FuturesOrderHistoryList>},
        {"FuturesOrderPendingManager", nullptr},
        {"FuturesPositionManager", nullptr},
        {"FuturesOrderHistoryManager", nullptr},
        {"Account2BorrowPendingList", nullptr},
        {"Account2RepayPendingList", &make<Account2RepayPendingList>},
        {"BorrowPendingManager", nullptr},
        {"BorrowHistoryManager", nullptr},
        {"RepayPendingManager", nullptr},
        {"BorrowAccountList", nullptr},
        {"BorrowAccountManager", nullptr},
        {"BorrowDetailManager", nullptr},
        {"RepayRecordManager", nullptr},
        {"OrderBookList", &make<OrderBookList>},
        {"OrderBookManager", &make<OrderBookManager>},
        {"FrameManager", &make<FrameManager>},
    }};
    return table;
}

// Accepts 1 to 53 and gives 0 to 52. An enum can be cast from any int, so 0 or 54 throws here
// instead of indexing outside the arrays.
size_t indexOf(DataModelStep step) {
    const int n = static_cast<int>(step);
    if (n < 1 || n > kDataModelStepCount) throw OS::Exception();
    return static_cast<size_t>(n - 1);
}

}  // namespace

void DataModelSteps::set(DataModelStep step, std::function<void()> create) {
    VELMOR_DCHECK_UI_THREAD();
    const size_t i = indexOf(step);
    // A callback for a step with its own function would never run, since start-up tests own first;
    // refusing it here makes the mistake visible. The throw comes before the store, so the set is
    // left unchanged.
    if (stepTable()[i].own != nullptr) throw OS::Exception();
    created_[i] = std::move(create);
}

const char* dataModelStepName(DataModelStep step) { return stepTable()[indexOf(step)].name; }

// A step counts as pending only while both sources are empty, so storing an empty function makes
// it pending again. Index 3, for example, is reported as step 4, ExchangeSioClientMap.
std::vector<DataModelStep> DataModelSteps::pending() const {
    std::vector<DataModelStep> pending;
    for (size_t i = 0; i < stepTable().size(); ++i)
        if (stepTable()[i].own == nullptr && !created_[i]) pending.push_back(static_cast<DataModelStep>(i + 1));
    return pending;
}

// There is one slot: a later call replaces the earlier callback, and an empty function clears it.
void DataModelSteps::setChartManagerRelease(std::function<void()> release) {
    VELMOR_DCHECK_UI_THREAD();
    chartManagerRelease_ = std::move(release);
}

void DataModelSteps::addRelease(std::function<void()> release) {
    VELMOR_DCHECK_UI_THREAD();
    // Empty functions are dropped here because releaseDataModel calls each entry untested, and
    // calling an empty std::function throws.
    if (release) releases_.push_back(std::move(release));
}

void initializeDataModel(const DataModelSteps& steps) {
    VELMOR_DCHECK_UI_THREAD();
    // An exception from a step leaves the loop: later steps do not run, and objects made by
    // earlier ones stay.
    for (size_t i = 0; i < stepTable().size(); ++i) {
        if (stepTable()[i].own != nullptr)
            stepTable()[i].own();
        else if (steps.created_[i])
            steps.created_[i]();
    }
}

void releaseDataModel(const DataModelSteps& steps) {
    VELMOR_DCHECK_UI_THREAD();
    // Changes a data file refused during the run (another program held it) get one last try,
    // which may wait a little for the lock; what still cannot be written is named on stderr.
    if (PriceAlertManager* alerts = PriceAlertManager::peekInstance()) alerts->flushPending();
    // peekInstance does not create the manager, so a teardown after an incomplete start-up makes
    // no new objects just to flush them.
    if (RawAccountManager* logins = RawAccountManager::peekInstance()) logins->flushPending();
    if (PropertyManager* settings = PropertyManager::peekInstance()) settings->flushPending();
    // Runs after the flushes and before any destruction below, so the callbacks still find the
    // frame and price-alert objects alive.
    for (const auto& release : steps.releases_) release();
    if (steps.chartManagerRelease_) steps.chartManagerRelease_();
    // Each one still follows lists of the exit registry's singletons: it goes while they
    // live. A destroyed singleton stays destroyed, so its exit entry later finds nothing.
    FrameManager::destroyInstance();
    // The manager goes before its list, the reverse of their creation as steps 14 and 13.
    PriceAlertManager::destroyInstance();
    RawPriceAlertList::destroyInstance();
}

}  // namespace NData
}  // namespace Velmor
