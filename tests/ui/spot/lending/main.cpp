#include <gtest/gtest.h>

#include <memory>

#include "model/FrameManager.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win32/MessageLoopClock.h"
#include "spot/BorrowAccountManager.h"
#include "spot/SpotAccountManager.h"
#include "tasks/LendingWiring.h"
#include "tasks/DataLayerWiring.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/TestHome.h"
#include "tests/support/XvfbServer.h"

namespace {

// What the lending windows need of the program: the lending model with its loads, the spot
// balances, the main window's frame and the skin. No push connection: the windows read the
// models, and the tests load them.
class LendingEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        using namespace Velmor;
        CPaintManagerUI::SetResourceZip(L"skin.zip");
        API::updateTradingRecordDecoders(&TASK::LendingWiring::putDecoders);
        lending_ = std::make_unique<TASK::LendingWiring>();
        lending_->attachManagers();
        dataLayer_ = std::make_unique<TASK::DataLayerWiring>();
        dataLayer_->attachSpotAccounts();
        dataLayer_->attachAccountServices();
        NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
    }
    void TearDown() override {
        Velmor::NData::FrameManager::getInstance()->removeFrame("frame0");
        lending_.reset();
        dataLayer_.reset();
    }

private:
    std::unique_ptr<Velmor::TASK::LendingWiring> lending_;
    std::unique_ptr<Velmor::TASK::DataLayerWiring> dataLayer_;
};

}  // namespace

// The window tests run headless; the one test on a real X display gets a private Xvfb when
// there is no desktop.
int main(int argc, char** argv) {
    if (!Velmor::Testing::ensureTestHome("velmor-ui-spot-lending")) return 2;
    Velmor::Platform::MessageLoopClock::useVirtualTime(1000000);
    // Borrows wait until a case lends them.
    Velmor::Testing::ExchangeSim::Options sim;
    sim.lendAfterMs = 0;
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment(sim));
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::RestEnvironment());
    ::testing::AddGlobalTestEnvironment(new LendingEnvironment());
    // Also makes an exception escaping a window procedure or a notification handler fail the test.
    return Velmor::Testing::runTestsOnXDisplay(argc, argv, "lending window tests");
}
