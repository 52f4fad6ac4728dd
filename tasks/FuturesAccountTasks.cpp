/*
 * Holds what the futures record tasks do once the exchange has answered. The header's onResponse
 * leads to accepted, which starts the reloads, or to refused, which sets the message and fails the
 * task. An unknown outcome also goes through accepted, so an override must not assume the change
 * took place.
 */
#include "tasks/FuturesAccountTasks.h"

#include "futures/FuturesAccountManager.h"
#include "futures/FuturesErrorTable.h"
#include "rest/ProtocolCodes.h"
#include "spot/SpotAccountManager.h"

namespace Velmor {
namespace TASK {

template <typename Request, typename Param>
void FuturesRecordTask<Request, Param>::accepted() {
    // The task's own account: the current one may have changed meanwhile.
    NData::FuturesAccountManager::getInstance()->requestFuturesAccount(this->getAccount());
}

template <typename Request, typename Param>
void FuturesRecordTask<Request, Param>::refused(int32_t code) {
    this->errorText_ = NData::futuresErrorMessage(static_cast<uint32_t>(code));
    // Reported before fail ends the task; the error text is already set by then.
    if (code == API::Code::kFuturesSessionExpired) this->reportSessionExpired();
    this->fail(std::make_shared<OS::Exception>());
}

// The bodies of accepted and refused are in this source file, so each request and parameter pair
// needs its instantiation here; a new pair without one would not link.
template class FuturesRecordTask<API::AutoConvertRequest, API::AutoConvertParam>;
template class FuturesRecordTask<API::FuturesAddFixedBondRequest, API::FuturesFixedBondParam>;
template class FuturesRecordTask<API::FuturesSubFixedBondRequest, API::FuturesFixedBondParam>;
template class FuturesRecordTask<API::FuturesTransferRequest, API::FuturesTransferParam>;

VELMOR_DEFINE_CLASS_ID(AutoConvertTask);
VELMOR_DEFINE_CLASS_ID(FuturesAddFixedBondTask);
VELMOR_DEFINE_CLASS_ID(FuturesSubFixedBondTask);
VELMOR_DEFINE_CLASS_ID(FuturesTransferTask);

void FuturesTransferTask::accepted() {
    // Money left one account for the other: both balances changed.
    Base::accepted();
    // Uses the task's own account, as the futures reload does.
    if (auto* spot = NData::SpotAccountManager::getInstance()) spot->requestSpotAccount(getAccount());
}

}  // namespace TASK
}  // namespace Velmor
