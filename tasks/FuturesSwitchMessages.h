#pragma once
// The refusals of the lever-rate and margin-mode switches, which are shown in the message
// window rather than by the window that asked. The message window belongs to the
// application shell, later in the build: it installs where the messages go
// (setFuturesSwitchMessageSink); until then they are written to nothing.
//
// Threading: UI thread only.

#include <cstdint>
#include <functional>
#include <string>

namespace Velmor {
namespace TASK {

struct FuturesSwitchMessage {
    std::wstring text;
    int height = 100;  // of the message window
    int colour = 1;    // the message window's colour choice
};

using FuturesSwitchMessageSink = std::function<void(const FuturesSwitchMessage&)>;
void setFuturesSwitchMessageSink(FuturesSwitchMessageSink sink);
void showFuturesSwitchMessage(const std::wstring& text);
// A message with its own window height and colour (the futures account bar's lists).
void showFuturesSwitchMessage(const FuturesSwitchMessage& message);

// "You hold positions or orders, the switch cannot be made" followed by what was asked (the
// lever rate "20倍杠杆", the mode "全仓").
std::wstring futuresSwitchRefusal(const std::wstring& asked);
// What a refused switch says: the exchange's text for the code when the futures table has
// one, else futuresSwitchRefusal.
std::wstring futuresSwitchRefusal(int32_t code, const std::wstring& asked);

}  // namespace TASK
}  // namespace Velmor
