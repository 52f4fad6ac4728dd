/*
 * Formats into a 20-byte buffer, then widens the 19 characters one by one without the terminator.
 */
#include "rest/LocalTimeText.h"

#include "core/ExchangeClock.h"

namespace Velmor {
namespace API {

std::wstring localTimeText(int64_t seconds) {
    char text[20];
    if (!Util::formatExchangeDateTime(seconds, text)) return std::wstring();
    return std::wstring(text, text + 19);
}

}  // namespace API
}  // namespace Velmor
