/*
 * Derives what is displayed for a coin from its kind, its symbol, the display settings and the
 * last delivery answer.
 */
#include "model/Coin.h"

#include "model/DisplaySettings.h"
#include "platform/win32/MessageLoopClock.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(Coin);

double Coin::getDisplayRate() const {
    if (kind == COIN_FUTURES && DisplaySettings::showCurrencyType() == 1)
        return DisplaySettings::usdCnyRate();
    return 1.0;
}

bool Coin::useSecondVolume() const {
    return kind == COIN_FUTURES && DisplaySettings::showContractType() == 0;
}

std::wstring Coin::getContractTypeLabel() const {
    if (kind != COIN_FUTURES) return std::wstring();
    if (symbol.find("ThisWeek") != std::string::npos) return L"当周";
    if (symbol.find("NextWeek") != std::string::npos) return L"次周";
    if (symbol.find("Quarter") != std::string::npos) return L"季度";
    return std::wstring();
}

bool Coin::getDeliveryCountdown(int64_t& days, int64_t& hours, int64_t& minutes,
                                int64_t& secs) const {
    // Zero doubles as the mark for no answer yet.
    if (deliverySeconds == 0) return false;
    // Fetch time plus the seconds left then is the delivery moment, so the countdown runs on
    // between answers. With t = 93784 the outputs are 1 day, 2 hours, 3 minutes and 4 seconds.
    const int64_t t = deliveryFetchTime + deliverySeconds - Platform::MessageLoopClock::wallTime();
    days = t / 86400;
    hours = (t - days * 86400) / 3600;
    minutes = (t - (t / 3600) * 3600) / 60;
    secs = t - (t / 60) * 60;
    return true;
}

std::wstring getCoinSign(const std::string& coinKey) {
    return coinKey.find("BTC") != std::string::npos ? L"\u0E3F" : L"\u0141";
}

}  // namespace NData
}  // namespace Velmor
