#pragma once
// Facts the market handlers read off their keys.
//
// Threading: pure functions.

#include <string>

namespace Velmor {
namespace SIO {

// Whether a coin key is one of the four spot coins ("cn.BTC", "cn.LTC", "com.BTC",
// "com.LTC"); contract symbols ("com.BTCThisWeek") are not.
bool isSpotCoinKey(const std::string& coinKey);

}  // namespace SIO
}  // namespace Velmor
