/*
 * Runs the inner loops of window and element calculations over plain arrays of doubles. The window
 * kernels handle kLanes neighbouring windows side by side, one lane per window, while the element
 * kernels walk their arrays in step. Each public function at the end asks what the processor
 * supports and passes its arguments to the AVX-512 or AVX2 copy, or else runs the portable code.
 * The copies are meant to agree to the last bit, so a change to the arithmetic or its order in one
 * has to be made in the others too.
 */
#include "indicators/FusedKernels.h"

#include <cmath>
#include <cstdlib>
#if defined(__x86_64__) && defined(__clang__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Velmor {
namespace NData {
namespace FusedKernels {

// a * b + c must stay two roundings in the copies for processors that have FMA.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace {

// The loops' bodies, written once: inlined into a plain, an AVX2 and an AVX-512 copy of each
// function, which the compiler vectorizes for its own instruction set.
#define VELMOR_KERNEL_INLINE inline __attribute__((always_inline))

// Window w starts at inputs[w] and is measured against means[w], so neighbouring windows overlap
// by all but one value. With n = 3, window 0 covers inputs 0 to 2 and window 1 covers inputs 1 to
// 3. The inputs must therefore hold blocks * kLanes + n - 1 values, and means and sums blocks *
// kLanes each.
template <typename Term>
VELMOR_KERNEL_INLINE void blockSumsBody(const double* inputs, const double* means, int n, int blocks, double* sums,
                                        Term term) {
    for (int k = 0; k < blocks; ++k) {
        const double* window = inputs + k * kLanes;
        const double* m = means + k * kLanes;
        double s[kLanes] = {};
        // The window step is the outer loop, so every lane adds its terms in input order, just as
        // a simple loop over one window would. Another order would round differently. With n = 0
        // the sums are 0.
        for (int j = 0; j < n; ++j)
            for (int lane = 0; lane < kLanes; ++lane) s[lane] += term(window[j + lane] - m[lane]);
        for (int lane = 0; lane < kLanes; ++lane) sums[k * kLanes + lane] = s[lane];
    }
}

// The terms are types rather than function pointers, so that the call in the innermost loop can be
// inlined.
struct Square {
    VELMOR_KERNEL_INLINE double operator()(double d) const { return d * d; }
};
struct Distance {
    VELMOR_KERNEL_INLINE double operator()(double d) const { return std::fabs(d); }
};

// Each lane starts from own[w] and then meets n inputs, so n does not count the starting value,
// and n = 0 just copies own to out. Starting from 5 with inputs 3, 7, 7, the highest rejects 3,
// takes the first 7 and leaves the second, because the comparison is strict.
template <typename Better>
VELMOR_KERNEL_INLINE void blockExtremesBody(const double* inputs, const double* own, int n, int blocks, double* out,
                                            Better better) {
    for (int k = 0; k < blocks; ++k) {
        const double* window = inputs + k * kLanes;
        double best[kLanes];
        for (int lane = 0; lane < kLanes; ++lane) best[lane] = own[k * kLanes + lane];
        for (int j = 0; j < n; ++j)
            for (int lane = 0; lane < kLanes; ++lane) {
                const double v = window[j + lane];
                // Comparisons with a NaN are false. A NaN among the inputs is passed over, but one
                // that came from own stays to the end because nothing compares better than it.
                best[lane] = better(v, best[lane]) ? v : best[lane];
            }
        for (int lane = 0; lane < kLanes; ++lane) out[k * kLanes + lane] = best[lane];
    }
}

// This is how far a mean over n values moves when x enters and leaving drops out: 12 in, 7 out and
// n = 5 give 1. The difference is taken first and divided once, since dividing both values
// separately would round differently.
VELMOR_KERNEL_INLINE void differenceQuotientsBody(const double* x, const double* leaving, double n, int count,
                                                  double* out) {
    for (int i = 0; i < count; ++i) out[i] = (x[i] - leaving[i]) / n;
}

// A true division, not a multiplication by 1 / n: the reciprocal is rounded itself and could
// change the last bit of the result.
VELMOR_KERNEL_INLINE void quotientsBody(const double* a, double n, int count, double* out) {
    for (int i = 0; i < count; ++i) out[i] = a[i] / n;
}

// Divides before taking the root, so a sum of 8 over n = 2 gives 2. A negative sum would give a
// NaN.
VELMOR_KERNEL_INLINE void rootsOfMeansBody(const double* sums, double n, int count, double* out) {
    for (int i = 0; i < count; ++i) out[i] = std::sqrt(sums[i] / n);
}

// divide() without branches: every lane divides, then the two exceptions are chosen.
VELMOR_KERNEL_INLINE void ratiosBody(const double* a, const double* b, int count, double* out) {
    // A zero numerator is decided first: 0 / 0 gives 0, 3 / 0 gives 1000000, -3 / 0 gives -1000000
    // and 6 / 4 gives 1.5. The limit takes its sign from the numerator alone, so a divisor of -0.0
    // acts like 0.0.
    for (int i = 0; i < count; ++i) {
        // The quotient is formed even for a zero divisor. It is then an infinity or a NaN, which
        // the choice below discards.
        const double x = a[i], y = b[i], q = x / y;
        const double limit = x > 0 ? 1000000.0 : -1000000.0;
        out[i] = x == 0 ? 0.0 : (y == 0 ? limit : q);
    }
}

struct Greater {
    VELMOR_KERNEL_INLINE bool operator()(double a, double b) const { return a > b; }
};
struct Less {
    VELMOR_KERNEL_INLINE bool operator()(double a, double b) const { return a < b; }
};

#if defined(__x86_64__) && defined(__clang__)
// Tells the dispatch macros that the vector copies exist. The include of immintrin.h at the top
// hangs on the same condition, so the two have to change together.
#define VELMOR_KERNEL_AVX2 1
// Enables AVX2 only in the functions that carry it, which keeps the rest of the file runnable on
// older processors. Such a function may be called only after hasAvx2() has said yes.
#define VELMOR_AVX2 __attribute__((target("avx2")))
// Written with intrinsics: two unaligned loads per window step, where the compiler's own
// vectorization of the bodies above keeps a sliding window in registers with shuffles.
template <typename Term>
VELMOR_AVX2 VELMOR_KERNEL_INLINE void blockSumsAvx2(const double* inputs, const double* means, int n, int blocks,
                                                    double* sums, Term term) {
    for (int k = 0; k < blocks; ++k) {
        const double* window = inputs + k * kLanes;
        // Lanes 0 to 3 live in m0 and s0, lanes 4 to 7 in m1 and s1. These fixed offsets require
        // kLanes to be 8. No tail loop is needed because the work is counted in whole blocks.
        const __m256d m0 = _mm256_loadu_pd(means + k * kLanes), m1 = _mm256_loadu_pd(means + k * kLanes + 4);
        __m256d s0 = _mm256_setzero_pd(), s1 = _mm256_setzero_pd();
        for (int j = 0; j < n; ++j) {
            s0 = _mm256_add_pd(s0, term(_mm256_sub_pd(_mm256_loadu_pd(window + j), m0)));
            s1 = _mm256_add_pd(s1, term(_mm256_sub_pd(_mm256_loadu_pd(window + j + 4), m1)));
        }
        _mm256_storeu_pd(sums + k * kLanes, s0);
        _mm256_storeu_pd(sums + k * kLanes + 4, s1);
    }
}
struct Square4 {
    VELMOR_AVX2 VELMOR_KERNEL_INLINE __m256d operator()(__m256d d) const { return _mm256_mul_pd(d, d); }
};
struct Distance4 {
    VELMOR_AVX2 VELMOR_KERNEL_INLINE __m256d operator()(__m256d d) const {
        // -0.0 has only its sign bit set, and andnot clears that bit in d, so -2.5 becomes 2.5
        // without a branch.
        return _mm256_andnot_pd(_mm256_set1_pd(-0.0), d);
    }
};
// The always-inline template needs a caller with the same target attribute to be inlined into.
// This wrapper is that caller, and gives the dispatch a plain function to name.
VELMOR_AVX2 void sumsOfSquaresAvx2(const double* inputs, const double* means, int n, int blocks, double* sums) {
    blockSumsAvx2(inputs, means, n, blocks, sums, Square4());
}
VELMOR_AVX2 void sumsOfDistancesAvx2(const double* inputs, const double* means, int n, int blocks, double* sums) {
    blockSumsAvx2(inputs, means, n, blocks, sums, Distance4());
}

// max(v, best) is v when v > best, else best (also for a NaN and for equal zeros): the
// strict comparison's choice; min likewise.
template <typename Pick>
VELMOR_AVX2 VELMOR_KERNEL_INLINE void blockExtremesAvx2(const double* inputs, const double* own, int n, int blocks,
                                                        double* out, Pick pick) {
    for (int k = 0; k < blocks; ++k) {
        const double* window = inputs + k * kLanes;
        __m256d b0 = _mm256_loadu_pd(own + k * kLanes), b1 = _mm256_loadu_pd(own + k * kLanes + 4);
        for (int j = 0; j < n; ++j) {
            // The new value goes first and the best so far second. Swapping them would let a NaN
            // input replace the best value, which the portable body does not do.
            b0 = pick(_mm256_loadu_pd(window + j), b0);
            b1 = pick(_mm256_loadu_pd(window + j + 4), b1);
        }
        _mm256_storeu_pd(out + k * kLanes, b0);
        _mm256_storeu_pd(out + k * kLanes + 4, b1);
    }
}
struct Max4 {
    VELMOR_AVX2 VELMOR_KERNEL_INLINE __m256d operator()(__m256d v, __m256d best) const { return _mm256_max_pd(v, best); }
};
struct Min4 {
    VELMOR_AVX2 VELMOR_KERNEL_INLINE __m256d operator()(__m256d v, __m256d best) const { return _mm256_min_pd(v, best); }
};
VELMOR_AVX2 void highestAvx2(const double* inputs, const double* own, int n, int blocks, double* out) {
    blockExtremesAvx2(inputs, own, n, blocks, out, Max4());
}
VELMOR_AVX2 void lowestAvx2(const double* inputs, const double* own, int n, int blocks, double* out) {
    blockExtremesAvx2(inputs, own, n, blocks, out, Min4());
}

// The element loops written out: the compiler's own vectorization checks whether the output
// overlaps an input and, for a run that writes its result in place, falls back to one
// element at a time. A vector is loaded whole before its result is stored, so in place is
// fine here.
VELMOR_AVX2 void differenceQuotientsAvx2(const double* x, const double* leaving, double n, int count, double* out) {
    const __m256d divisor = _mm256_set1_pd(n);
    int i = 0;
    // Takes whole groups of four and leaves up to three elements: with count = 10 it stops at i =
    // 8. The output may be one of the input arrays itself, but not one shifted by a few elements,
    // as a store would then overwrite inputs still to be read.
    for (; i + 4 <= count; i += 4)
        _mm256_storeu_pd(out + i, _mm256_div_pd(_mm256_sub_pd(_mm256_loadu_pd(x + i), _mm256_loadu_pd(leaving + i)), divisor));
    // The portable body finishes the tail with the same operations, so an element's result does
    // not depend on where the groups end. With nothing left it does no work.
    differenceQuotientsBody(x + i, leaving + i, n, count - i, out + i);
}
VELMOR_AVX2 void quotientsAvx2(const double* a, double n, int count, double* out) {
    const __m256d divisor = _mm256_set1_pd(n);
    int i = 0;
    for (; i + 4 <= count; i += 4) _mm256_storeu_pd(out + i, _mm256_div_pd(_mm256_loadu_pd(a + i), divisor));
    quotientsBody(a + i, n, count - i, out + i);
}
VELMOR_AVX2 void rootsOfMeansAvx2(const double* sums, double n, int count, double* out) {
    const __m256d divisor = _mm256_set1_pd(n);
    int i = 0;
    for (; i + 4 <= count; i += 4) _mm256_storeu_pd(out + i, _mm256_sqrt_pd(_mm256_div_pd(_mm256_loadu_pd(sums + i), divisor)));
    rootsOfMeansBody(sums + i, n, count - i, out + i);
}
VELMOR_AVX2 void ratiosAvx2(const double* a, const double* b, int count, double* out) {
    const __m256d zero = _mm256_setzero_pd(), up = _mm256_set1_pd(1000000.0), down = _mm256_set1_pd(-1000000.0);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256d x = _mm256_loadu_pd(a + i), y = _mm256_loadu_pd(b + i);
        // blendv takes its second operand where the mask is set: 1000000 for a positive numerator,
        // -1000000 for the others. A NaN numerator fails the ordered comparison and gets the
        // negative limit, as in the portable body.
        const __m256d limit = _mm256_blendv_pd(down, up, _mm256_cmp_pd(x, zero, _CMP_GT_OQ));
        // For x = 3 and y = 0 the division yields infinity, and this blend puts 1000000 in its
        // place.
        const __m256d r = _mm256_blendv_pd(_mm256_div_pd(x, y), limit, _mm256_cmp_pd(y, zero, _CMP_EQ_OQ));
        // Must come last so that 0 / 0 ends as 0 and not as the limit. Where x is zero the mask is
        // all ones, and andnot clears the whole lane to +0.0.
        _mm256_storeu_pd(out + i, _mm256_andnot_pd(_mm256_cmp_pd(x, zero, _CMP_EQ_OQ), r));
    }
    ratiosBody(a + i, b + i, count - i, out + i);
}

// A block of eight bars in one register.
#define VELMOR_AVX512 __attribute__((target("avx512f"), min_vector_width(512)))
// All eight lanes fit one register, so a single add per step does the work of the AVX2 pair. Each
// lane still adds in input order.
template <typename Term>
VELMOR_AVX512 VELMOR_KERNEL_INLINE void blockSumsAvx512(const double* inputs, const double* means, int n, int blocks,
                                                        double* sums, Term term) {
    for (int k = 0; k < blocks; ++k) {
        const double* window = inputs + k * kLanes;
        const __m512d m = _mm512_loadu_pd(means + k * kLanes);
        __m512d s = _mm512_setzero_pd();
        for (int j = 0; j < n; ++j) s = _mm512_add_pd(s, term(_mm512_sub_pd(_mm512_loadu_pd(window + j), m)));
        _mm512_storeu_pd(sums + k * kLanes, s);
    }
}
struct Square8 {
    VELMOR_AVX512 VELMOR_KERNEL_INLINE __m512d operator()(__m512d d) const { return _mm512_mul_pd(d, d); }
};
struct Distance8 {
    VELMOR_AVX512 VELMOR_KERNEL_INLINE __m512d operator()(__m512d d) const { return _mm512_abs_pd(d); }
};
VELMOR_AVX512 void sumsOfSquaresAvx512(const double* inputs, const double* means, int n, int blocks, double* sums) {
    blockSumsAvx512(inputs, means, n, blocks, sums, Square8());
}
VELMOR_AVX512 void sumsOfDistancesAvx512(const double* inputs, const double* means, int n, int blocks, double* sums) {
    blockSumsAvx512(inputs, means, n, blocks, sums, Distance8());
}

template <typename Pick>
VELMOR_AVX512 VELMOR_KERNEL_INLINE void blockExtremesAvx512(const double* inputs, const double* own, int n, int blocks,
                                                            double* out, Pick pick) {
    for (int k = 0; k < blocks; ++k) {
        const double* window = inputs + k * kLanes;
        __m512d best = _mm512_loadu_pd(own + k * kLanes);
        // Same operand order as in the AVX2 copy, for the same treatment of NaN and equal zeros.
        for (int j = 0; j < n; ++j) best = pick(_mm512_loadu_pd(window + j), best);
        _mm512_storeu_pd(out + k * kLanes, best);
    }
}
struct Max8 {
    VELMOR_AVX512 VELMOR_KERNEL_INLINE __m512d operator()(__m512d v, __m512d best) const { return _mm512_max_pd(v, best); }
};
struct Min8 {
    VELMOR_AVX512 VELMOR_KERNEL_INLINE __m512d operator()(__m512d v, __m512d best) const { return _mm512_min_pd(v, best); }
};
VELMOR_AVX512 void highestAvx512(const double* inputs, const double* own, int n, int blocks, double* out) {
    blockExtremesAvx512(inputs, own, n, blocks, out, Max8());
}
VELMOR_AVX512 void lowestAvx512(const double* inputs, const double* own, int n, int blocks, double* out) {
    blockExtremesAvx512(inputs, own, n, blocks, out, Min8());
}

VELMOR_AVX512 void differenceQuotientsAvx512(const double* x, const double* leaving, double n, int count,
                                             double* out) {
    const __m512d divisor = _mm512_set1_pd(n);
    int i = 0;
    // Groups of eight here, so up to seven elements go to the portable body: with count = 13,
    // eight are done in the loop and five after it.
    for (; i + 8 <= count; i += 8)
        _mm512_storeu_pd(out + i, _mm512_div_pd(_mm512_sub_pd(_mm512_loadu_pd(x + i), _mm512_loadu_pd(leaving + i)), divisor));
    differenceQuotientsBody(x + i, leaving + i, n, count - i, out + i);
}
VELMOR_AVX512 void quotientsAvx512(const double* a, double n, int count, double* out) {
    const __m512d divisor = _mm512_set1_pd(n);
    int i = 0;
    for (; i + 8 <= count; i += 8) _mm512_storeu_pd(out + i, _mm512_div_pd(_mm512_loadu_pd(a + i), divisor));
    quotientsBody(a + i, n, count - i, out + i);
}
VELMOR_AVX512 void rootsOfMeansAvx512(const double* sums, double n, int count, double* out) {
    const __m512d divisor = _mm512_set1_pd(n);
    int i = 0;
    for (; i + 8 <= count; i += 8) _mm512_storeu_pd(out + i, _mm512_sqrt_pd(_mm512_div_pd(_mm512_loadu_pd(sums + i), divisor)));
    rootsOfMeansBody(sums + i, n, count - i, out + i);
}
VELMOR_AVX512 void ratiosAvx512(const double* a, const double* b, int count, double* out) {
    const __m512d zero = _mm512_setzero_pd(), up = _mm512_set1_pd(1000000.0), down = _mm512_set1_pd(-1000000.0);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m512d x = _mm512_loadu_pd(a + i), y = _mm512_loadu_pd(b + i);
        // The comparisons yield one bit per lane instead of a full-width mask. The blend takes its
        // last operand where the bit is set.
        const __m512d limit = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(x, zero, _CMP_GT_OQ), down, up);
        const __m512d r = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(y, zero, _CMP_EQ_OQ), _mm512_div_pd(x, y), limit);
        // Lanes whose bit is clear become 0. The unordered form of "not equal" is true for a NaN,
        // so a NaN numerator keeps its result here, as it does in the AVX2 copy.
        _mm512_storeu_pd(out + i, _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(x, zero, _CMP_NEQ_UQ), r));
    }
    ratiosBody(a + i, b + i, count - i, out + i);
}

// The processor is asked once, at the first call, and the kernels then read the stored answer.
bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
bool hasAvx512() {
    // Defining NO512 in the environment, with whatever value, makes the process fall back to AVX2
    // where that is supported. It is read at the first call only, so setting it later changes
    // nothing. Testing for avx512f is enough because the copies are built for that subset alone.
    static const bool has = __builtin_cpu_supports("avx512f") && !getenv("NO512");
    return has;
}
#else
// No vector copies in this build: the dispatch macros become empty and each public function goes
// straight to the code below its dispatch line.
#define VELMOR_KERNEL_AVX2 0
#endif

}  // namespace

#if VELMOR_KERNEL_AVX2
// Returns from the public function that uses it, so whatever follows the macro is the fallback.
#define VELMOR_DISPATCH(avx2, ...) \
    if (hasAvx2()) return avx2(__VA_ARGS__)
// Tries the widest copy first. Both copies receive the same argument list, so their signatures
// have to stay identical.
#define VELMOR_DISPATCH_WIDEST(avx512, avx2, ...) \
    if (hasAvx512()) return avx512(__VA_ARGS__);  \
    VELMOR_DISPATCH(avx2, __VA_ARGS__)
#else
#define VELMOR_DISPATCH(avx2, ...)
#define VELMOR_DISPATCH_WIDEST(avx512, avx2, ...)
#endif

// With blocks = 0 nothing is read or written. Windows left over from a division into blocks are
// for the caller to handle.
void sumsOfSquares(const double* inputs, const double* means, int n, int blocks, double* sums) {
    VELMOR_DISPATCH_WIDEST(sumsOfSquaresAvx512, sumsOfSquaresAvx2, inputs, means, n, blocks, sums);
    blockSumsBody(inputs, means, n, blocks, sums, Square());
}

void sumsOfDistances(const double* inputs, const double* means, int n, int blocks, double* sums) {
    VELMOR_DISPATCH_WIDEST(sumsOfDistancesAvx512, sumsOfDistancesAvx2, inputs, means, n, blocks, sums);
    blockSumsBody(inputs, means, n, blocks, sums, Distance());
}

// own and out may be the same array, because a block's starting values are loaded before its
// results are stored.
void highest(const double* inputs, const double* own, int n, int blocks, double* out) {
    VELMOR_DISPATCH_WIDEST(highestAvx512, highestAvx2, inputs, own, n, blocks, out);
    blockExtremesBody(inputs, own, n, blocks, out, Greater());
}

void lowest(const double* inputs, const double* own, int n, int blocks, double* out) {
    VELMOR_DISPATCH_WIDEST(lowestAvx512, lowestAvx2, inputs, own, n, blocks, out);
    blockExtremesBody(inputs, own, n, blocks, out, Less());
}

void differenceQuotients(const double* x, const double* leaving, double n, int count, double* out) {
    VELMOR_DISPATCH_WIDEST(differenceQuotientsAvx512, differenceQuotientsAvx2, x, leaving, n, count, out);
    differenceQuotientsBody(x, leaving, n, count, out);
}

void quotients(const double* a, double n, int count, double* out) {
    VELMOR_DISPATCH_WIDEST(quotientsAvx512, quotientsAvx2, a, n, count, out);
    quotientsBody(a, n, count, out);
}

void rootsOfMeans(const double* sums, double n, int count, double* out) {
    VELMOR_DISPATCH_WIDEST(rootsOfMeansAvx512, rootsOfMeansAvx2, sums, n, count, out);
    // Declared outside the guard so that the last line starts at 0 when there is no SSE2 loop.
    int i = 0;
#if defined(__SSE2__)
    const __m128d divisor = _mm_set1_pd(n);
    // std::sqrt may have to report a negative input through errno, which can keep a compiler from
    // vectorizing the plain loop. The intrinsic has no such duty. With count = 5, two pairs are
    // done here and the last element below.
    for (; i + 2 <= count; i += 2) _mm_storeu_pd(out + i, _mm_sqrt_pd(_mm_div_pd(_mm_loadu_pd(sums + i), divisor)));
#endif
    rootsOfMeansBody(sums + i, n, count - i, out + i);
}

// out may be a or b itself, since both values of an element are read before its result is written.
void ratios(const double* a, const double* b, int count, double* out) {
    VELMOR_DISPATCH_WIDEST(ratiosAvx512, ratiosAvx2, a, b, count, out);
    ratiosBody(a, b, count, out);
}

#undef VELMOR_DISPATCH_WIDEST
#undef VELMOR_DISPATCH
#undef VELMOR_KERNEL_AVX2
#undef VELMOR_AVX512
#undef VELMOR_AVX2
#undef VELMOR_KERNEL_INLINE

}  // namespace FusedKernels
}  // namespace NData
}  // namespace Velmor
