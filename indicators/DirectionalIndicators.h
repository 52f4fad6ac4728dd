#pragma once
// Indicators that compare each bar with the one before: DMI (directional movement: PDI, MDI,
// ADX, ADXR, every smoothing an EXPMEMA), BRAR (sentiment ratios) and EMV (ease of movement).

#include "indicators/Indicator.h"

namespace Velmor {
namespace NData {

VELMOR_DECLARE_FUSED_INDICATOR(CDMIIndicator,
        /* The nodes of the fused run, owned by the series' formulas. */
        CAssignExpr *refClose1_, *refHigh1_, *refLow1_, *mtr_, *hd_, *ld_, *dmp_, *dmm_, *pdi_, *mdi_, *adx_, *adxr_;
        CRefExpr *shiftClose_, *shiftHigh_, *shiftLow_;
        CExpmemaExpr *trueRange_, *plusMove_, *minusMove_, *directional_, *rating_;);
VELMOR_DECLARE_INDICATOR(CBRARIndicator);
VELMOR_DECLARE_INDICATOR(CEMVIndicator);

}  // namespace NData
}  // namespace Velmor
