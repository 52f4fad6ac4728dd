/*
 * Turns a stored price into display text, either as given or converted to its coin's display
 * currency.
 */
#include "futures/FuturesPriceRecord.h"

#include "futures/FuturesNumbers.h"
#include "model/CoinList.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FuturesPriceRecord);

void FuturesPriceRecord::setValue(double v, bool isBtc) {
    value = v;
    text = figureText(v, isBtc ? 2 : 3, Rounding::Nearest, true);
}

std::wstring FuturesPriceRecord::updateText() {
    CoinList* coins = CoinList::peekInstance();
    const std::shared_ptr<Coin> coin = coins ? coins->find(getName()) : nullptr;
    if (!coin) return text;
    // value itself stays unconverted, so repeated calls do not apply the rate twice.
    text = figureText(value * coin->getDisplayRate(), coin->isBtc() ? 2 : 3, Rounding::Nearest, true);
    return text;
}

}  // namespace NData
}  // namespace Velmor
