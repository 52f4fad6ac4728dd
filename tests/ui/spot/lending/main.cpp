#include <gtest/gtest.h>

#include "model/FrameManager.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win32/DispatchGuard.h"
#include "platform/win32/MessageLoopClock.h"
#include "spot/BorrowAccountManager.h"
#include "spot/LendingDecoders.h"
#include "spot/SpotAccountManager.h"
#include "tasks/LendingStartup.h"
#include "tasks/RequestAssetsTask.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/TestHome.h"

namespace {

// What the lending windows need of the program: the lending model with its loads, the spot
// balances, the main window's frame and the skin. No push connection: the windows read the
// models, and the tests load them.
class LendingEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        using namespace Velmor;
        CPaintManagerUI::SetResourceZip(L"skin.zip");
        NData::installLendingDecoders();
        TASK::installLendingTaskFactories();
        NData::BorrowAccountManager::getInstance();
        NData::BorrowAccountManager::installAccountServices();
        TASK::RequestAssetsTask::installAsSpotAccountLoader();
        NData::SpotAccountManager::getInstance();
        NData::SpotAccountManager::installAccountServices();
        NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
    }
    void TearDown() override { Velmor::NData::FrameManager::getInstance()->removeFrame("frame0"); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!Velmor::Testing::ensureTestHome("velmor-ui-spot-lending")) return 2;
    // An exception escaping a window procedure or a notification handler fails the test.
    Velmor::Platform::setStrictDispatchExceptions(true);
    Velmor::Platform::MessageLoopClock::useVirtualTime(1000000);
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::SimEnvironment());
    ::testing::AddGlobalTestEnvironment(new Velmor::Testing::RestEnvironment());
    ::testing::AddGlobalTestEnvironment(new LendingEnvironment());
    return RUN_ALL_TESTS();
}
