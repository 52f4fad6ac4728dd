/*
 * Collects the `info` descriptors of the listed request kinds into one list, so that code can walk
 * the kinds without naming their classes. The descriptors come from the family headers included
 * below and are copied in when the list is first asked for; later calls hand out the same list.
 * Nothing registers itself, so a new kind shows up here only once its `info` is added by hand.
 */
#include "rest/requests/RequestCatalogue.h"

#include "rest/requests/AssetRequests.h"
#include "rest/requests/FuturesRequests.h"
#include "rest/requests/LendingRequests.h"
#include "rest/requests/LoginRequests.h"
#include "rest/requests/OHLCDataRequest.h"
#include "rest/requests/SpotOrderRequests.h"
#include "rest/requests/StrategyRequests.h"

namespace Velmor {
namespace API {

const std::vector<KindInfo>& requestCatalogue() {
    // Initialised on the first call; the language makes threads that arrive meanwhile wait for it.
    // Iteration follows the order written here.
    static const std::vector<KindInfo> kinds{
        SpotOrdersKind::info, CancelSpotOrderKind::info, SpotTradeKind::info,
        BorrowsKind::info, BorrowSubmitKind::info, BorrowCancelKind::info, BorrowRecordKind::info,
        BorrowDetailKind::info, RepayInfoKind::info, RepayRecordKind::info, RepaySubmitKind::info,
        GetAssetsKind::info, ActivityKind::info, AutoConvertKind::info, CheckVersionKind::info,
        TickerInfoKind::info,
        FuturesTradeKind::info, FuturesTrailTradeKind::info, FuturesOrderCancelKind::info,
        FuturesBatchCancelKind::info, FuturesTrailCancelKind::info, FuturesDealAllKind::info,
        FuturesOrderKind::info, FuturesTrailOrdersKind::info, FuturesEntrustDetailKind::info,
        UserInfoFuturesKind::info, FuturesPositionKind::info, FuturesMarginModeKind::info,
        FuturesCrossLeverKind::info, FuturesAddFixedBondKind::info, FuturesSubFixedBondKind::info,
        FuturesTransferKind::info, DeliveryTimerKind::info,
        SpotIcebergTradeKind::info, SpotIcebergOrdersKind::info, SpotIcebergCancelKind::info,
        SpotOcoTradeKind::info, SpotOcoOrdersKind::info, SpotOcoCancelKind::info, SpotTrailTradeKind::info,
        SpotTrailOrdersKind::info, SpotTrailCancelKind::info, SpotTriggerTradeKind::info,
        SpotTriggerOrdersKind::info, SpotTriggerCancelKind::info, SpotTWAPTradeKind::info,
        SpotTWAPOrdersKind::info, SpotTWAPCancelKind::info,
        LoginKind::info, GoogleAuthKind::info, UserInfoKind::info, UserConfigKind::info,
        OHLCDataKind::info,
    };
    // A reference to the static itself, so entries may be held by address while the program runs.
    return kinds;
}

}  // namespace API
}  // namespace Velmor
