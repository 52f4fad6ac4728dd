// The settings manager's display helpers, which read the site table and the coin signs.

#include <gtest/gtest.h>

#include "platform/win32/MessageLoopClock.h"
#include "store/PropertyManager.h"

using namespace Velmor::NData;

namespace {

TEST(StorePropertySigns, SignsFollowTheDisplaySettings) {
    Velmor::Platform::MessageLoopClock::useVirtualTime();
    PropertyManager settings;
    EXPECT_EQ(L"¥", settings.getCurrencySign(1));
    EXPECT_EQ(L"¥", settings.getCurrencySign(-3));
    EXPECT_EQ(L"$", settings.getCurrencySign(0));
    EXPECT_EQ(L"$", settings.getDisplayCurrencySign());
    settings.setInt64("showCurrencyType", 2);
    EXPECT_EQ(L"¥", settings.getDisplayCurrencySign());

    EXPECT_EQ(L"张", settings.getContractLabel("com.BTC0929"));
    settings.setInt64("showContractType", 1);
    EXPECT_EQ(L"฿", settings.getContractLabel("com.BTC0929"));
    settings.setInt64("showContractType", 2);
    EXPECT_EQ(L"张", settings.getContractLabel("com.BTC0929"));

    EXPECT_EQ(L"Ł", PropertyManager::makeContractLabel(1, "com.LTCThisWeek"));
    EXPECT_EQ(L"฿", PropertyManager::makeContractLabel(1, "cn.BTC"));
    EXPECT_EQ(L"张", PropertyManager::makeContractLabel(0, "cn.BTC"));
    EXPECT_EQ(L"Ł", PropertyManager::makeContractLabel(1, "com.LTC0929"));
    EXPECT_EQ(L"张", PropertyManager::makeContractLabel(-1, "com.BTC0929"));
    // Lets the saves the setters queued run (into nothing: no rows were loaded).
    Velmor::Platform::TestLoop::runUntilIdle();
}

}  // namespace
