// The signs and unit labels prices and futures amounts are shown with: the site table, the
// coin signs and the display settings.

#include <gtest/gtest.h>

#include "model/DisplaySigns.h"
#include "platform/win32/MessageLoopClock.h"
#include "store/PropertyManager.h"

using namespace Velmor::NData;

namespace {

TEST(DisplaySigns, SignsFollowTheDisplaySettings) {
    Velmor::Platform::MessageLoopClock::useVirtualTime();
    PropertyManager settings;
    EXPECT_EQ(L"¥", getCurrencySign(1));
    EXPECT_EQ(L"¥", getCurrencySign(-3));
    EXPECT_EQ(L"$", getCurrencySign(0));
    EXPECT_EQ(L"$", getDisplayCurrencySign(settings));
    settings.setInt64("showCurrencyType", 2);
    EXPECT_EQ(L"¥", getDisplayCurrencySign(settings));

    EXPECT_EQ(L"张", getContractLabel(settings, "com.BTC0929"));
    settings.setInt64("showContractType", 1);
    EXPECT_EQ(L"฿", getContractLabel(settings, "com.BTC0929"));
    settings.setInt64("showContractType", 2);
    EXPECT_EQ(L"张", getContractLabel(settings, "com.BTC0929"));

    EXPECT_EQ(L"Ł", makeContractLabel(1, "com.LTCThisWeek"));
    EXPECT_EQ(L"฿", makeContractLabel(1, "cn.BTC"));
    EXPECT_EQ(L"张", makeContractLabel(0, "cn.BTC"));
    EXPECT_EQ(L"Ł", makeContractLabel(1, "com.LTC0929"));
    EXPECT_EQ(L"张", makeContractLabel(-1, "com.BTC0929"));
    // Lets the saves the setters queued run (into nothing: no rows were loaded).
    Velmor::Platform::TestLoop::runUntilIdle();
}

}  // namespace
