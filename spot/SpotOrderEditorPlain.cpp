/*
 * Holds the state handling common to the limit and market forms: clearing the linked figures
 * together and closing an edit with its notification and complaint.
 */
#include "spot/SpotOrderEditorPlain.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotOrderEditorPlain);

SpotOrderEditorPlain::SpotOrderEditorPlain(Side side, double balance, double referencePrice)
    : SpotOrderEditorBase(side, normaliseBalance(balance), normaliseReference(referencePrice),
                          SPOT_ORDER_LIMIT) {}

void SpotOrderEditorPlain::clearEntries() {
    price_ = amount_ = total_ = 0;
    percent_ = 0;
}

void SpotOrderEditorPlain::setOrderType(int orderType) {
    if (orderType == orderType_) return;
    clearEntries();
    orderType_ = orderType;
    notify(ORDER_TYPE);
}

// The order kind survives, so a market form stays a market form.
void SpotOrderEditorPlain::reset() {
    clearEntries();
    errorField_ = 0;
    notify(RESET);
}

// The code goes out before the complaint is set. A refused value hides the balance complaint, so
// one edit sets at most one.
void SpotOrderEditorPlain::endEdit(bool notifyCode, EEditorType code, bool refused,
                                   bool checkBalance) {
    if (notifyCode) notify(code);
    if (refused)
        setErrorText(kValueOutOfRange);
    else if (checkBalance && !isBalanceEnough())
        setErrorText(kBalanceNotEnough);
}

}  // namespace NData
}  // namespace Velmor
