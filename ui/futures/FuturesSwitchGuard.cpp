#include "ui/futures/FuturesSwitchGuard.h"

#include "futures/FuturesOrderPendingManager.h"
#include "futures/FuturesPositionManager.h"
#include "tasks/FuturesSwitchMessages.h"

namespace FuturesUi {

using namespace Velmor;

std::wstring switchBlocker(const std::shared_ptr<NData::Account>& account, const std::wstring& asked) {
    if (!account) return std::wstring();
    NData::FuturesOrderPendingManager* orders = NData::FuturesOrderPendingManager::getInstance();
    NData::FuturesPositionManager* positions = NData::FuturesPositionManager::getInstance();
    // Either coin blocks: the switch is of the whole account (or, for the lever, refused by
    // the exchange while anything is open).
    if (orders->hasPendingOrders("BTC", account)) return L"您当前有BTC合约挂单,暂不能切换" + asked;
    if (orders->hasPendingOrders("LTC", account)) return L"您当前有LTC合约挂单,暂不能切换" + asked;
    if (positions->hasPositions("BTC", account)) return L"您当前有BTC合约持仓,暂不能切换" + asked;
    if (positions->hasPositions("LTC", account)) return L"您当前有LTC合约持仓,暂不能切换" + asked;
    return std::wstring();
}

void showSwitchRefusal(const std::wstring& text) {
    TASK::FuturesSwitchMessage message;
    message.text = text;
    message.height = 200;
    message.colour = 1;
    TASK::showFuturesSwitchMessage(message);
}

}  // namespace FuturesUi
