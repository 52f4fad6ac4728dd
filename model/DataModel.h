#pragma once
// Start-up and teardown of the whole data layer.
//
// initializeDataModel() makes every model singleton in a fixed order, so that each one's
// constructor finds what it subscribes to and the exit registry later destroys them in the
// same order. The model makes its own objects; the objects of later subsystems (the data
// folder task, the push connection maps, the indicator registry, the spot, lending and
// futures managers) are made by steps those subsystems put in with setDataModelStep before
// start-up. A step nobody filled is skipped: pendingDataModelSteps() names them.
//
// releaseDataModel() first runs what later subsystems put in to stop (addDataModelRelease),
// then destroys, after the message loop, the objects that follow others and must go while
// those still exist: the chart manager (through the chart engine's release),
// the frame manager, the price-alert manager and the price-alert list. Nothing may use them
// afterwards; everything else is destroyed by the exit registry.
//
// Threading: UI thread, before any window exists (start-up) and after the message loop
// (teardown).

#include <functional>
#include <string>
#include <vector>

namespace Velmor {
namespace NData {

// The start-up steps in their order.
enum class DataModelStep : int {
    CreateDataPath = 1,  // the data folder and the key store (application tasks)
    ExchangeList,
    CoinList,
    ExchangeSioClientMap,  // the sites' push connections (push client)
    AccountSioClientMap,   // the accounts' push connections (push client)
    OHLCDataMap,
    OHLCDataManager,   // makes the settings manager first
    IndicatorMap,      // (indicator engine)
    IndicatorManager,  // (indicator engine) first listener of OHLCDataMap::groupUpdated
    TickerList,
    FuturesIndicesList,         // (futures model)
    FuturesEstimatedPriceList,  // (futures model)
    RawPriceAlertList,
    PriceAlertManager,
    TradeHistoryList,
    TradeHistoryManager,
    AccountList,
    AccountManager,
    AccountSettingsList,
    AccountSettingsManager,
    RawAccountList,
    RawAccountManager,
    RawPropertyList,
    PropertyManager,
    TaskManager,
    Account2PendingSpotOrderList,
    SpotOrderPendingManager,  // (spot model)
    Account2SpotOrderHistoryList,
    SpotOrderHistoryManager,  // (spot model)
    Account2SpotRecordList,
    SpotRecordManager,  // (spot model)
    Account2SpotAccount,
    SpotAccountManager,    // (spot model)
    FuturesAccountList,    // (futures model: the list of its records)
    FuturesAccountManager,  // (futures model)
    Account2FuturesOrderPendingList,
    Account2FuturesPositionList,
    Account2FuturesOrderHistoryList,
    FuturesOrderPendingManager,  // (futures model)
    FuturesPositionManager,      // (futures model)
    FuturesOrderHistoryManager,  // (futures model)
    Account2BorrowPendingList,   // (lending model)
    Account2RepayPendingList,
    BorrowPendingManager,  // (lending model)
    BorrowHistoryManager,  // (lending model)
    RepayPendingManager,   // (lending model)
    BorrowAccountList,     // (lending model)
    BorrowAccountManager,  // (lending model)
    BorrowDetailManager,   // (lending model)
    RepayRecordManager,    // (lending model)
    OrderBookList,
    OrderBookManager,
    FrameManager,
};
constexpr int kDataModelStepCount = 53;

// Puts in the creation of a later subsystem's object (it must create the object only when it
// does not exist yet). A step the model makes itself throws OS::Exception.
void setDataModelStep(DataModelStep step, std::function<void()> create);
// The object a step makes, as its class is called ("ExchangeSioClientMap").
const char* dataModelStepName(DataModelStep step);
// The steps of later subsystems that nobody has filled, in start-up order.
std::vector<DataModelStep> pendingDataModelSteps();

// The chart engine's release of its manager (destroy, free, clear the pointer); run first by
// releaseDataModel.
void setChartManagerRelease(std::function<void()> release);
// Puts in what a later subsystem must stop before the data layer goes (the push connections'
// network threads, which decode into the model); run by releaseDataModel before anything
// else, in the order added.
void addDataModelRelease(std::function<void()> release);

void initializeDataModel();
void releaseDataModel();

}  // namespace NData
}  // namespace Velmor
