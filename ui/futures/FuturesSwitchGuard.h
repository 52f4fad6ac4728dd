#pragma once
// Why the lever rate or the margin mode of a futures account cannot be switched now: open
// orders or positions in either coin. Both drop-downs of the futures account bar ask before
// sending anything, and show the answer in the shared message popup.
//
// Threading: UI thread only.

#include <memory>
#include <string>

namespace Velmor {
namespace NData {
class Account;
}
}  // namespace Velmor

namespace FuturesUi {

// The first that holds, in this order: open BTC orders, open LTC orders, BTC positions, LTC
// positions; its text, followed by `asked` ("20倍杠杆", "逐仓"). Empty when nothing blocks.
std::wstring switchBlocker(const std::shared_ptr<Velmor::NData::Account>& account, const std::wstring& asked);
// Shows a refusal in the message popup, 200 pixels high, in the warning colour.
void showSwitchRefusal(const std::wstring& text);

}  // namespace FuturesUi
