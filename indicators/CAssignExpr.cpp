/*
 * Runs a sub-formula for a bar or a run of bars and keeps the results in a ring cache, from which
 * other formulas read them. The compute methods evaluate and store; evaluate and evaluateSpan only
 * read, and throw for bars not held. A series must therefore be computed at a bar before any
 * formula that refers to it is evaluated there.
 */
#include "indicators/CAssignExpr.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/Exception.h"
#include "indicators/CRangeExpr.h"
#include "indicators/RingSpan.h"
#include "indicators/SpanScratch.h"

namespace Velmor {
namespace NData {

CAssignExpr::CAssignExpr(std::wstring n, CExprPtr a) : COpAExpr(std::move(a)), name(std::move(n)) {}

double CAssignExpr::evaluate(int bar) { return cache.at(bar).value; }

void CAssignExpr::evaluateSpan(int from, int count, double* out) {
    if (count <= 0) return;
    // The held bars form one unbroken range, so testing both ends covers the run.
    if (!cache.holds(from) || !cache.holds(from + count - 1)) throw OS::Exception();
    const ASSIGNBUF* data = cache.data.data();
    // A run can cross the end of the ring, so it is copied in pieces: slot is a piece's place in
    // the ring, k its offset in the run.
    forEachPiece(from, count, cache.capacity, [&](int slot, int k, int n) {
        for (int i = 0; i < n; ++i) out[k + i] = data[slot + i].value;
    });
}

void CAssignExpr::reset() {
    a_->reset();
    forget(cache);
}

const std::wstring& CAssignExpr::getName() { return name; }

void CAssignExpr::computeAt(int bar) {
    // A new bar is held before A runs, so it stays held if A throws.
    if (bar >= cache.end) holdUpTo(cache, bar);
    if (cache.isEmpty()) throw OS::Exception();
    // The bar's own entry: the newest one, or an older one that is computed again.
    const double value = a_->evaluate(bar);
    cache.at(bar).value = value;
}

void CAssignExpr::holdFailed(int bar) { holdUpTo(cache, bar); }

void CAssignExpr::computeSpan(int from, int count) {
    if (count <= 0) return;
    if (from < 0) throw OS::Exception();
    SpanScratch::Frame values;
    a_->evaluateSpan(from, count, values.data());
    // Held only once the values exist: a run that throws leaves the cache as it was.
    holdRun(cache, from, count);
    store(from, count, values.data());
}

void CAssignExpr::computeSpanTogether(CAssignExpr* const* series, int n, int from, int count) {
    if (count <= 0) return;
    if (from < 0) throw OS::Exception();
    SpanScratch::Frame f0, f1, f2, f3;
    double* const outs[] = {f0.data(), f1.data(), f2.data(), f3.data()};
    CExpr* others[3];
    const int lanes = n;
    for (int i = 1; i < lanes && i < 4; ++i) others[i - 1] = series[i]->a_.get();
    // The lane test comes first, so series[0] is not touched when n is 0. With n = 3, series 0
    // evaluates alongside two others into outs[0] to outs[2].
    if (lanes < 2 || lanes > 4 || !series[0]->a_->evaluateSpanTogether(others, lanes - 1, from, count, outs)) {
        for (int i = 0; i < n; ++i) series[i]->computeSpan(from, count);
        return;
    }
    // Reached only when all lanes have values, so a throw during joint evaluation changes no
    // cache.
    for (int i = 0; i < lanes; ++i) {
        holdRun(series[i]->cache, from, count);
        series[i]->store(from, count, outs[i]);
    }
}

void CAssignExpr::store(int from, int count, const double* values) {
    ASSIGNBUF* data = cache.data.data();
    forEachPiece(from, count, cache.capacity, [&](int slot, int k, int n) {
        for (int i = 0; i < n; ++i) data[slot + i].value = values[k + i];
    });
}

void CAssignExpr::markUncomputed(int from, int to) {
    if (to <= from) return;
    holdUpTo(cache, to - 1);
    // Holding the newest bar may push out the start of the range: for bars 0 to 1999 with 1,024
    // held, marking starts at 976.
    for (int bar = std::max(from, cache.oldest()); bar < to; ++bar)
        cache.at(bar).value = std::numeric_limits<double>::quiet_NaN();
}

COutputExpr::COutputExpr(std::wstring n, int style, int color, CExprPtr a)
    : CAssignExpr(std::move(n), std::move(a)), drawStyle(style), colorIndex(color) {}

// The base is initialised before window_, so a is copied there first and moved only afterwards;
// formula and window are the same node.
CRangeOutputExpr::CRangeOutputExpr(std::wstring n, int style, int color,
                                   std::shared_ptr<CRangeExpr> a)
    : COutputExpr(std::move(n), style, color, a), shownName(name), window_(std::move(a)) {}

CRangeOutputExpr::CRangeOutputExpr(std::wstring n, int style, int color,
                                   std::shared_ptr<CRangeExpr> window, CExprPtr formula)
    : COutputExpr(std::move(n), style, color, std::move(formula)), shownName(name), window_(std::move(window)) {}

const std::wstring& CRangeOutputExpr::getName() {
    // A reset window (length -1 until read again) keeps the name it last showed.
    const int length = window_->windowLength;
    if (length >= 0 && length != shownLength) {
        shownLength = length;
        // Built from name, not from shownName, so going from 5 to 10 gives "MA10" and not "MA510".
        shownName = name + std::to_wstring(length);
    }
    return shownName;
}

}  // namespace NData
}  // namespace Velmor
