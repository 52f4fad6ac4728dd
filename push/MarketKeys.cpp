/*
 * Compares whole strings, case included, so an empty or longer key gives false.
 */
#include "push/MarketKeys.h"

namespace Velmor {
namespace SIO {

bool isSpotCoinKey(const std::string& coinKey) {
    return coinKey == "cn.BTC" || coinKey == "cn.LTC" || coinKey == "com.BTC" || coinKey == "com.LTC";
}

}  // namespace SIO
}  // namespace Velmor
