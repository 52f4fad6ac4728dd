#pragma once
// The fixture of the futures task suites: the futures loaders installed as at start-up, the
// switch refusals collected, the loopback exchange's futures state of a user, positions
// opened there as a filled order would, and waits for loads started by the managers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/TaskManager.h"
#include "futures/FuturesAccount.h"
#include "futures/FuturesAccountManager.h"
#include "futures/FuturesPositionManager.h"
#include "model/FuturesAccountList.h"
#include "spot/SpotAccountManager.h"
#include "tasks/FuturesPositionRequestTask.h"
#include "tasks/FuturesSwitchMessages.h"
#include "tasks/FuturesWiring.h"
#include "tasks/DataLayerWiring.h"
#include "tasks/UserInfoFuturesRequestTask.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/TaskTestSupport.h"

namespace FuturesTaskTest {

using namespace Velmor;

// This week's contracts of the "com" site at the exchange's held moment: the contract code is
// the four characters after the first four.
inline const char* const kBtcWeek = Testing::HeldContracts::kBtcThisWeek;
inline const char* const kLtcWeek = Testing::HeldContracts::kLtcThisWeek;

class FuturesTaskFixture : public TaskTest::TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        futures.attachManagers();
        dataLayer.attachSpotAccounts();
        TASK::setFuturesSwitchMessageSink(
            [this](const TASK::FuturesSwitchMessage& m) { messages.push_back(m); });
    }
    void TearDown() override {
        waitIdle();
        TASK::setFuturesSwitchMessageSink(nullptr);
        accounts().detach();
        positions().detach();
        TaskFixture::TearDown();
    }

    // The market stands still at a moment of listed contracts, whatever the day the suite runs
    // on; a test that needs another moment holds the market there itself.
    const Testing::HeldMarket held;
    TASK::FuturesWiring futures;
    TASK::DataLayerWiring dataLayer;

    static NData::FuturesAccountManager& accounts() { return *NData::FuturesAccountManager::getInstance(); }
    static NData::FuturesPositionManager& positions() { return *NData::FuturesPositionManager::getInstance(); }

    // Runs the loop until no task is left, running or ended.
    static void waitIdle() {
        Testing::pumpUntil([] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); });
    }

    // The account's futures record, loaded now.
    std::shared_ptr<NData::FuturesAccount> loadFutures(const std::shared_ptr<NData::Account>& a) {
        auto record = accounts().requestFuturesAccount(a);
        waitIdle();
        return record;
    }
    // The account's positions of a coin, loaded now.
    std::shared_ptr<NData::FuturesPositionList> loadPositions(const std::string& coin,
                                                              const std::shared_ptr<NData::Account>& a) {
        auto list = positions().requestPositions(coin, a);
        waitIdle();
        return list;
    }

    // Opens (or adds to) a position of the sim's user at a price, as a filled order would.
    static void openPosition(const std::string& userId, const std::string& contractId, int symbol, int side,
                             int amount, double price, int leverRate = 10) {
        Testing::SimEnvironment::sim().control(
            "futures/position", "{\"userId\":\"" + userId + "\",\"contractId\":\"" + contractId +
                                    "\",\"symbol\":" + std::to_string(symbol) + ",\"side\":" + std::to_string(side) +
                                    ",\"amount\":" + std::to_string(amount) + ",\"price\":" + std::to_string(price) +
                                    ",\"leverRate\":" + std::to_string(leverRate) + "}");
    }
    // The sim's futures state of a user: {futures, positions, spot, figures}.
    static rapidjson::Document simFutures(const std::string& userId) {
        rapidjson::Document d;
        d.Parse(Testing::SimEnvironment::sim().control("futures/state", "{\"userId\":\"" + userId + "\"}").c_str());
        return d;
    }

    std::vector<TASK::FuturesSwitchMessage> messages;
};

}  // namespace FuturesTaskTest
