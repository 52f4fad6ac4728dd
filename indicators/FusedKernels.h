#pragma once
// The wide loops of the indicators' fused runs, over values laid out densely: each element's
// arithmetic is the same, in the same order, as the one-bar-at-a-time rules', so the results
// are the same bit for bit; only more elements go through one instruction. Where the
// processor has AVX-512 or AVX2 (checked once, at the first call) the loops run eight or four
// doubles wide, else as the compiler vectorizes them for the baseline (SSE2). No fused
// multiply-add is used: it would round differently.
//
// The divider sets the pace of the averages' and ratios' loops: a division or square root
// takes it about as long for eight doubles as for one, so the runs take their quotients here,
// for all of a run's bars at once, wherever no bar's quotient waits for the bar before.
//
// Threading: any thread; the functions keep no state but the processor check, made once.

namespace Velmor {
namespace NData {
namespace FusedKernels {

// The lanes of one block of the window kernels below: eight bars side by side.
constexpr int kLanes = 8;

// For each of `blocks` blocks of kLanes bars: block k's windows start at inputs + k * kLanes
// (lane i's window is inputs[k * kLanes + i + j] for j in [0, n)), its means at
// means + k * kLanes. Writes sums[k * kLanes + i]:
// the sum over j in window order of (input - mean)^2 ...
void sumsOfSquares(const double* inputs, const double* means, int n, int blocks, double* sums);
// ... and of |input - mean|.
void sumsOfDistances(const double* inputs, const double* means, int n, int blocks, double* sums);

// For each of `blocks` blocks of kLanes bars: lane i of block k starts from own[k * kLanes + i]
// and takes each of inputs[k * kLanes + i + j], j in [0, n), in that order, when it is
// strictly greater (highest) or less (lowest): a NaN is never taken, and a tie (also of +0
// and -0) keeps what was taken before.
void highest(const double* inputs, const double* own, int n, int blocks, double* out);
void lowest(const double* inputs, const double* own, int n, int blocks, double* out);

// Element by element, for `count` elements (the arrays may be the same but not overlap
// otherwise):
// out[i] = (x[i] - leaving[i]) / n, an average's straight step without the previous average;
void differenceQuotients(const double* x, const double* leaving, double n, int count, double* out);
// out[i] = a[i] / n;
void quotients(const double* a, double n, int count, double* out);
// out[i] = sqrt(sums[i] / n), a deviation from its sum of squares;
void rootsOfMeans(const double* sums, double n, int count, double* out);
// out[i] = divide(a[i], b[i]) (COperatorExprs.h): 0 where a is 0, +-1,000,000 where only b is.
void ratios(const double* a, const double* b, int count, double* out);

}  // namespace FusedKernels
}  // namespace NData
}  // namespace Velmor
