#pragma once
// REF(A, n): the value of A n bars back. n is read from B at the first evaluation and kept
// for the node's life (a reset reads the operands' state again, not the shift): an indicator's
// parameters never change after it was built.
//
// Threading: UI thread only.

#include "indicators/CExpr.h"

namespace Velmor {
namespace NData {

class CRefExpr : public COpABExpr {
public:
    // A is a price leaf or a named series; B the shift.
    using COpABExpr::COpABExpr;

    // A at bar - shift. A negative shift, or a bar before the oldest held one, throws
    // OS::Exception.
    double evaluate(int bar) override;
    void evaluateSpan(int from, int count, double* out) override;
    // The shift (when fixed and not negative) plus A's reach.
    int certainReach() const override;

    int shift = -1;  // -1 until first read

private:
    // The shifted first bar, checked against the oldest held bar.
    int source(int bar);
    bool shiftRead_ = false;
};

}  // namespace NData
}  // namespace Velmor
