// A paint manager belongs to the UI thread: a call from another thread stops a debug build
// at once instead of racing with the window's own handling.

#include "DuiFixture.h"

#include <thread>

#ifndef NDEBUG
namespace {

class Notifier : public INotifyUI {
public:
    void Notify(TNotifyUI&) override {}
};

}  // namespace

TEST_F(DuiTest, PaintManagerCalledOffTheUiThreadStopsADebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CPaintManagerUI pm;
    Notifier notifier;
    // The same calls on the UI thread are fine.
    EXPECT_TRUE(pm.AddNotifier(&notifier));
    EXPECT_EQ(pm.FindControl(L"x"), nullptr);
    EXPECT_DEATH(std::thread([&] { pm.AddNotifier(&notifier); }).join(), "AddNotifier.*not on the UI thread");
    EXPECT_DEATH(std::thread([&] { pm.FindControl(L"x"); }).join(), "FindControl.*not on the UI thread");
    EXPECT_DEATH(std::thread([&] {
                     LRESULT lRes = 0;
                     pm.MessageHandler(WM_TIMER, 1, 0, lRes);
                 }).join(),
                 "MessageHandler.*not on the UI thread");
    EXPECT_DEATH(std::thread([] { CPaintManagerUI other; }).join(), "not on the UI thread");
}
#endif
