/*
 * Passes switch messages to one replaceable process-wide sink and composes the refusal texts.
 * Messages are not stored: one shown before a sink is set is dropped, not delivered later.
 */
#include "tasks/FuturesSwitchMessages.h"

#include "futures/FuturesErrorTable.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace TASK {

namespace {
// A function-local static is built on first use, so the sink exists whichever caller comes first.
FuturesSwitchMessageSink& sink() {
    static FuturesSwitchMessageSink s;
    return s;
}
}  // namespace

void setFuturesSwitchMessageSink(FuturesSwitchMessageSink s) {
    VELMOR_DCHECK_UI_THREAD();
    sink() = std::move(s);
}

void showFuturesSwitchMessage(const std::wstring& text) {
    VELMOR_DCHECK_UI_THREAD();
    // An empty std::function tests false; calling it would throw.
    if (const FuturesSwitchMessageSink& s = sink()) s(FuturesSwitchMessage{text});
}

void showFuturesSwitchMessage(const FuturesSwitchMessage& message) {
    VELMOR_DCHECK_UI_THREAD();
    if (const FuturesSwitchMessageSink& s = sink()) s(message);
}

std::wstring futuresSwitchRefusal(const std::wstring& asked) {
    return L"您当前有(BTC合约/LTC合约)持仓或者挂单,暂不能切换" + asked;
}

std::wstring futuresSwitchRefusal(int32_t code, const std::wstring& asked) {
    const std::wstring text = NData::futuresErrorMessage(static_cast<uint32_t>(code));
    return text.empty() ? futuresSwitchRefusal(asked) : text;
}

}  // namespace TASK
}  // namespace Velmor
