#pragma once
// Start-up and teardown of the whole data layer.
//
// initializeDataModel(steps) makes every model singleton in a fixed order, so that each
// one's constructor finds what it subscribes to and the exit registry later destroys them in
// the same order. The model makes its own objects; the objects of later subsystems (the data
// folder task, the push connection maps, the indicator registry, the spot, lending and
// futures managers) are made by the steps those subsystems put into the DataModelSteps the
// program's composition root owns and hands over. A step nobody filled is skipped:
// DataModelSteps::pending() names them.
//
// releaseDataModel(steps) first gives the changes a data file refused during the run their
// last try (the price alerts', the remembered logins', the settings'), then runs what later
// subsystems put in to stop (addRelease), then destroys, after the message loop, the objects that follow others and must go while
// those still exist: the chart manager (through the chart engine's release),
// the frame manager, the price-alert manager and the price-alert list. Nothing may use them
// afterwards; everything else is destroyed by the exit registry.
//
// Threading: UI thread, before any window exists (start-up) and after the message loop
// (teardown). A DataModelSteps is filled and read on the UI thread only.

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

// The object a step makes, as its class is called ("ExchangeSioClientMap").
const char* dataModelStepName(DataModelStep step);

// What the subsystems above the model put into its start-up and teardown. The program's
// composition root owns the one set and hands it to initializeDataModel and
// releaseDataModel; a test fills one of its own, or replaces a step of the root's.
class DataModelSteps {
public:
    // Puts in the creation of a later subsystem's object (it must create the object only
    // when it does not exist yet), replacing what the step had. A step the model makes
    // itself throws OS::Exception.
    void set(DataModelStep step, std::function<void()> create);
    // The steps of later subsystems that nobody has filled, in start-up order.
    std::vector<DataModelStep> pending() const;

    // The chart engine's release of its manager (destroy, free, clear the pointer); run by
    // releaseDataModel after the releases below.
    void setChartManagerRelease(std::function<void()> release);
    // Puts in what a later subsystem must stop before the data layer goes (the push
    // connections, whose network threads decode into the model); run by releaseDataModel
    // before anything else, in the order added.
    void addRelease(std::function<void()> release);

private:
    friend void initializeDataModel(const DataModelSteps& steps);
    friend void releaseDataModel(const DataModelSteps& steps);

    std::function<void()> created_[kDataModelStepCount];
    std::function<void()> chartManagerRelease_;
    std::vector<std::function<void()>> releases_;
};

void initializeDataModel(const DataModelSteps& steps);
void releaseDataModel(const DataModelSteps& steps);

}  // namespace NData
}  // namespace Velmor
