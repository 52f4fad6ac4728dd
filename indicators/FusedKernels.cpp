#include "indicators/FusedKernels.h"

#include <cmath>
#if defined(__x86_64__) && defined(__clang__)
#include <immintrin.h>
#endif

namespace Velmor {
namespace NData {
namespace FusedKernels {

namespace {

// The loops' bodies, written once: inlined into a plain and an AVX2 copy of each function,
// which the compiler vectorizes for its own instruction set.
#define VELMOR_KERNEL_INLINE inline __attribute__((always_inline))

template <typename Term>
VELMOR_KERNEL_INLINE void blockSumsBody(const double* inputs, const double* means, int n, int blocks, double* sums,
                                        Term term) {
    for (int k = 0; k < blocks; ++k) {
        const double* window = inputs + k * kLanes;
        const double* m = means + k * kLanes;
        double s[kLanes] = {};
        for (int j = 0; j < n; ++j)
            for (int lane = 0; lane < kLanes; ++lane) s[lane] += term(window[j + lane] - m[lane]);
        for (int lane = 0; lane < kLanes; ++lane) sums[k * kLanes + lane] = s[lane];
    }
}

struct Square {
    VELMOR_KERNEL_INLINE double operator()(double d) const { return d * d; }
};
struct Distance {
    VELMOR_KERNEL_INLINE double operator()(double d) const { return std::fabs(d); }
};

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
                best[lane] = better(v, best[lane]) ? v : best[lane];
            }
        for (int lane = 0; lane < kLanes; ++lane) out[k * kLanes + lane] = best[lane];
    }
}

struct Greater {
    VELMOR_KERNEL_INLINE bool operator()(double a, double b) const { return a > b; }
};
struct Less {
    VELMOR_KERNEL_INLINE bool operator()(double a, double b) const { return a < b; }
};

#if defined(__x86_64__) && defined(__clang__)
#define VELMOR_KERNEL_AVX2 1
#define VELMOR_AVX2 __attribute__((target("avx2")))
// Written with intrinsics: two unaligned loads per window step, where the compiler's own
// vectorization of the bodies above keeps a sliding window in registers with shuffles.
template <typename Term>
VELMOR_AVX2 VELMOR_KERNEL_INLINE void blockSumsAvx2(const double* inputs, const double* means, int n, int blocks,
                                                    double* sums, Term term) {
    for (int k = 0; k < blocks; ++k) {
        const double* window = inputs + k * kLanes;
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
        return _mm256_andnot_pd(_mm256_set1_pd(-0.0), d);
    }
};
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

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#else
#define VELMOR_KERNEL_AVX2 0
#endif

}  // namespace

#if VELMOR_KERNEL_AVX2
#define VELMOR_DISPATCH(avx2, ...) \
    if (hasAvx2()) return avx2(__VA_ARGS__)
#else
#define VELMOR_DISPATCH(avx2, ...)
#endif

void sumsOfSquares(const double* inputs, const double* means, int n, int blocks, double* sums) {
    VELMOR_DISPATCH(sumsOfSquaresAvx2, inputs, means, n, blocks, sums);
    blockSumsBody(inputs, means, n, blocks, sums, Square());
}

void sumsOfDistances(const double* inputs, const double* means, int n, int blocks, double* sums) {
    VELMOR_DISPATCH(sumsOfDistancesAvx2, inputs, means, n, blocks, sums);
    blockSumsBody(inputs, means, n, blocks, sums, Distance());
}

void highest(const double* inputs, const double* own, int n, int blocks, double* out) {
    VELMOR_DISPATCH(highestAvx2, inputs, own, n, blocks, out);
    blockExtremesBody(inputs, own, n, blocks, out, Greater());
}

void lowest(const double* inputs, const double* own, int n, int blocks, double* out) {
    VELMOR_DISPATCH(lowestAvx2, inputs, own, n, blocks, out);
    blockExtremesBody(inputs, own, n, blocks, out, Less());
}

#undef VELMOR_DISPATCH
#undef VELMOR_KERNEL_AVX2
#undef VELMOR_AVX2
#undef VELMOR_KERNEL_INLINE

}  // namespace FusedKernels
}  // namespace NData
}  // namespace Velmor
