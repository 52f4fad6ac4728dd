#include <gtest/gtest.h>

#include <memory>

#include "model/CoinList.h"
#include "model/FrameManager.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win32/DispatchGuard.h"
#include "platform/win32/MessageLoopClock.h"
#include "push/PushServices.h"
#include "spot/SpotAccountManager.h"
#include "spot/SpotOrderHistoryManager.h"
#include "spot/SpotOrderPendingManager.h"
#include "tasks/PushWiring.h"
#include "tasks/DataLayerWiring.h"
#include "tasks/SpotOrderWiring.h"
#include "tasks/StrategyOrderWiring.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/TestHome.h"

namespace {

// What the windows of the trade panel need of the program: the spot model with its loads,
// cancels and order pushes, the accounts' push connections, the main window's frame and the
// skin. The site connections (the live market) are left out: no list reads them.
class TradePanelEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        using namespace Velmor;
        CPaintManagerUI::SetResourceZip(L"skin.zip");
        spotOrders_ = std::make_unique<TASK::SpotOrderWiring>();
        spotOrders_->attachManagers();
        API::updateTradingRecordDecoders(&TASK::StrategyOrderWiring::putDecoders);
        strategyOrders_ = std::make_unique<TASK::StrategyOrderWiring>();
        strategyOrders_->attachManagers();
        dataLayer_ = std::make_unique<TASK::DataLayerWiring>();
        dataLayer_->attachSpotAccounts();
        dataLayer_->attachAccountServices();
        NData::SpotOrderPendingManager::getInstance();
        NData::SpotOrderHistoryManager::getInstance();
        push_ = std::make_unique<TASK::PushWiring>();
        push_->createAccountConnections();
        push_->attachServices();
        NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
        // One contract of the "com" site ("com.BTC0926"), as the site's push would list it.
        NData::FuturesCoinSymbol contracts;
        NData::FuturesCoinSymbolItem thisWeek;
        thisWeek.assign("20140926034", "this_week");
        contracts.add(thisWeek);
        NData::CoinList::getInstance()->updateBtcFuturesContracts(contracts);
    }
    void TearDown() override {
        Velmor::NData::FrameManager::getInstance()->removeFrame("frame0");
        Velmor::SIO::stopPushConnections();
        push_.reset();
        strategyOrders_.reset();
        spotOrders_.reset();
        dataLayer_.reset();
    }

private:
    std::unique_ptr<Velmor::TASK::PushWiring> push_;
    std::unique_ptr<Velmor::TASK::SpotOrderWiring> spotOrders_;
    std::unique_ptr<Velmor::TASK::StrategyOrderWiring> strategyOrders_;
    std::unique_ptr<Velmor::TASK::DataLayerWiring> dataLayer_;
};

}  // namespace

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMOR_SPOT_LISTS_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(VELMOR_SPOT_LISTS_TSAN)
// The windows paint text through Pango, whose font matching runs on a thread of its own inside
// libraries built without ThreadSanitizer: their own hand-over cannot be followed, so races
// reported within them are not ours. Every frame of this program stays checked.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so\nrace:libcairo.so\nrace:libglib-2.0.so\nrace:libpango-1.0.so\n"
           "race:libpangoft2-1.0.so\nrace:libpangocairo-1.0.so\n";
}
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!Velmor::Testing::ensureTestHome("velmor-ui-spot-lists")) return 2;
    // An exception escaping a window procedure or a notification handler fails the test.
    Velmor::Platform::setStrictDispatchExceptions(true);
    Velmor::Platform::MessageLoopClock::useVirtualTime(1000000);
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment());
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::RestEnvironment());
    ::testing::AddGlobalTestEnvironment(new TradePanelEnvironment());
    return RUN_ALL_TESTS();
}
