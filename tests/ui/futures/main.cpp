/*
 * Starts the futures window tests: main prepares the process-wide settings, registers three global
 * environments and runs the tests. The last environment wires the futures, spot and push models
 * once for the whole run, so tests in this binary share those models and the frame "frame0". Its
 * SetUp attaches the wirings in stages, and its TearDown releases them by hand in an order of its
 * own.
 */
#include <gtest/gtest.h>

#include <memory>

#include "futures/FuturesAccountManager.h"
#include "futures/FuturesOrderHistoryManager.h"
#include "futures/FuturesOrderPendingManager.h"
#include "futures/FuturesPositionManager.h"
#include "futures/FuturesRecordDecoders.h"
#include "model/FrameManager.h"
#include "model/FuturesAccountList.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win32/DispatchGuard.h"
#include "platform/win32/MessageLoopClock.h"
#include "push/PushServices.h"
#include "spot/SpotAccountManager.h"
#include "store/PropertyManager.h"
#include "tasks/DataLayerWiring.h"
#include "tasks/FuturesOrderWiring.h"
#include "tasks/FuturesWiring.h"
#include "tasks/FuturesPositionRequestTask.h"
#include "tasks/PushWiring.h"
#include "tasks/UserInfoFuturesRequestTask.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/TestHome.h"

namespace {

// What the futures windows need of the program: the futures and spot models with their
// loads, cancels and pushes, the accounts' push connections, the main window's frame and the
// skin. The site connections (the live market) are left out: the tests set the prices.
class FuturesWindowsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        using namespace Velmor;
        CPaintManagerUI::SetResourceZip(L"skin.zip");
        CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath().c_str());
        NData::PropertyManager::getInstance();
        API::updateTradingRecordDecoders(&TASK::FuturesWiring::putDecoders);
        futures_ = std::make_unique<TASK::FuturesWiring>();
        futures_->attachManagers();
        dataLayer_ = std::make_unique<TASK::DataLayerWiring>();
        dataLayer_->attachSpotAccounts();
        API::updateTradingRecordDecoders(&TASK::FuturesOrderWiring::putDecoders);
        futuresOrders_ = std::make_unique<TASK::FuturesOrderWiring>();
        futuresOrders_->attachManagers();
        // The results are dropped: these calls are made for their effect, at this point between
        // the wirings' attachManagers and attachAccountServices.
        NData::FuturesAccountList::getInstance();
        NData::FuturesAccountManager::getInstance();
        NData::FuturesPositionManager::getInstance();
        NData::FuturesOrderPendingManager::getInstance();
        NData::FuturesOrderHistoryManager::getInstance();
        // Second stage of the same wiring: its spot accounts were attached above, before the order
        // wiring existed.
        dataLayer_->attachAccountServices();
        push_ = std::make_unique<TASK::PushWiring>();
        push_->createAccountConnections();
        push_->attachServices();
        NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
    }
    void TearDown() override {
        Velmor::NData::FrameManager::getInstance()->removeFrame("frame0");
        // Comes while push_ still holds the wiring that created the account connections.
        Velmor::SIO::stopPushConnections();
        push_.reset();
        futuresOrders_.reset();
        futures_.reset();
        dataLayer_.reset();
    }

private:
    // Reset explicitly in TearDown because GoogleTest keeps the environment object until the
    // process exits; without that, the wirings would outlive the test run and go in reverse order
    // of declaration, dataLayer_ first.
    std::unique_ptr<Velmor::TASK::PushWiring> push_;
    std::unique_ptr<Velmor::TASK::FuturesWiring> futures_;
    std::unique_ptr<Velmor::TASK::FuturesOrderWiring> futuresOrders_;
    std::unique_ptr<Velmor::TASK::DataLayerWiring> dataLayer_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Exit code 2 means no test ran; RUN_ALL_TESTS itself returns 0 or 1.
    if (!Velmor::Testing::ensureTestHome("velmor-ui-futures")) return 2;
    // An exception escaping a window procedure or a notification handler fails the test.
    Velmor::Platform::setStrictDispatchExceptions(true);
    Velmor::Platform::MessageLoopClock::useVirtualTime(1000000);
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment());
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::RestEnvironment());
    ::testing::AddGlobalTestEnvironment(new FuturesWindowsEnvironment());
    // GoogleTest owns the environments, sets them up in the order added and tears them down in
    // reverse, so the futures models start last and go first.
    return RUN_ALL_TESTS();
}
