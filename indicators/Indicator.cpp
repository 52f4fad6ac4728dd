#include "indicators/Indicator.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "core/Exception.h"
#include "indicators/CRangeExpr.h"
#include "indicators/SpanScratch.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(Indicator);

Indicator::Indicator(const std::string& key) : IndicatorNamedObject(key) {}

Indicator::~Indicator() {
    if (currentEvaluationContext == &context) currentEvaluationContext = nullptr;
}

std::shared_ptr<CParameterExpr> Indicator::addParameter(std::shared_ptr<CParameterExpr> parameter) {
    parameters.add(parameter);
    return parameter;
}

std::shared_ptr<CAssignExpr> Indicator::addAssignment(std::shared_ptr<CAssignExpr> assignment) {
    order_.insert(order_.begin() + assignmentCount_, assignment.get());
    ++assignmentCount_;
    runSteps_.clear();
    assignments.add(assignment);
    return assignment;
}

std::shared_ptr<COutputExpr> Indicator::addOutput(std::shared_ptr<COutputExpr> output) {
    order_.push_back(output.get());
    runSteps_.clear();
    outputs.add(output);
    return output;
}

void Indicator::setParameterValues(const int* values, int count) {
    if (count != parameters.size()) return;
    for (int i = 0; i < count; ++i) {
        CParameterExpr& p = *parameters.get(i);
        p.value = std::min(std::max(static_cast<double>(values[i]), p.minValue), p.maxValue);
    }
}

void Indicator::reset() {
    context.reset();
    for (CAssignExpr* series : order_) series->reset();
    needsReset_ = false;
}

void Indicator::evaluate(const std::shared_ptr<OHLCDataBuffer>& series) {
    VELMOR_DCHECK_UI_THREAD();
    if (outputs.isEmpty() || !series) {
        failedBar_ = 0;
        throw OS::Exception();
    }
    if (context.series != series) context.series = series;
    currentEvaluationContext = &context;
    const int end = context.series->end;
    const int oldest = context.getFirstIndex();

    // Computed bars that do not continue into the held ones (more bars arrived than the
    // ring holds, or the series became shorter) cannot be extended: start again.
    const auto& cache = firstOutput()->cache;
    if (!cache.isEmpty() && (cache.end < oldest || cache.end > end)) needsReset_ = true;
    if (needsReset_) reset();
    const bool incremental = context.firstValidBar >= 0;

    failedBar_ = evaluateBars(end);
    if (failedBar_ >= 0 && incremental) {
        // An incremental step that cannot go on (a REF reaching before the bars it had
        // seen): the whole held series may still be computable.
        reset();
        failedBar_ = evaluateBars(end);
    }
    if (failedBar_ >= 0) {
        markUncomputed(failedBar_, end);
        throw OS::Exception();
    }
}

int Indicator::evaluateBars(int end) {
    const int oldest = context.getFirstIndex();
    const auto& cache = firstOutput()->cache;
    int bar = cache.isEmpty() ? oldest : std::max(cache.end - 1, oldest);
    try {
        // Bar by bar while the first valid bar is being found, and for short runs (the usual
        // update) unless the indicator's fused run takes them.
        bool tryFused = fusedRuns;
        for (; bar < end; ++bar) {
            const int first = context.firstValidBar;
            if (first >= 0 && bar > first) {
                if (end - bar >= kMinSpan) break;
                if (tryFused && cachesFused() && computeFusedRun(bar, end - bar)) return -1;
                tryFused = false;
            }
            if (!computeBar(bar)) return bar;
        }
        while (bar < end) {
            const int count = std::min(SpanScratch::kBars, end - bar);
            const int failed = computeRun(bar, count);
            if (failed >= 0) return failed;
            bar += count;
        }
    } catch (...) {
        markUncomputed(bar, end);
        failedBar_ = bar;
        needsReset_ = true;
        throw;
    }
    return -1;
}

bool Indicator::computeBar(int bar) {
    if (context.firstValidBar >= 0) {
        try {
            for (CAssignExpr* series : order_) series->computeAt(bar);
        } catch (const OS::Exception&) {
            return false;
        }
        return true;
    }
    // Before the first valid bar a failing series skips the bar. One whose REFs certainly
    // reach before the oldest held bar is skipped without being evaluated, leaving what its
    // exception would have left.
    if (reach_.size() != order_.size()) {
        reach_.clear();
        for (CAssignExpr* series : order_) reach_.push_back(series->formulaReach());
    }
    const int oldest = context.getFirstIndex();
    for (size_t k = 0; k < order_.size(); ++k) {
        if (bar - reach_[k] < oldest) {
            order_[k]->holdFailed(bar);
            return true;
        }
        try {
            order_[k]->computeAt(bar);
        } catch (const OS::Exception&) {
            return true;
        }
    }
    context.firstValidBar = bar;
    return true;
}

void Indicator::planRuns() {
    const size_t n = order_.size();
    runOrder_.clear();
    runSteps_.clear();
    std::vector<std::vector<size_t>> reads(n);
    std::vector<const CExpr*> found;
    bool forwardOnly = true;
    for (size_t i = 0; i < n; ++i) {
        found.clear();
        order_[i]->formula().collectSeries(found);
        for (const CExpr* series : found) {
            const auto at = std::find(order_.begin(), order_.end(), series);
            if (at == order_.end()) continue;
            const size_t j = static_cast<size_t>(at - order_.begin());
            reads[i].push_back(j);
            // A series that reads one computed after it (its older bars) keeps the order.
            if (j >= i) forwardOnly = false;
        }
    }
    // A series over an average waits in the group of its kind until a series reads it, the
    // group is full or the list ends; everything it reads was placed before it waited.
    std::vector<std::vector<size_t>> waiting;
    std::vector<int> groupOf(n, -1);
    auto place = [&](size_t group) {
        for (size_t member : waiting[group]) {
            runOrder_.push_back(order_[member]);
            groupOf[member] = -1;
        }
        runSteps_.push_back(static_cast<int>(waiting[group].size()));
        waiting[group].clear();
    };
    for (size_t i = 0; i < n; ++i) {
        for (size_t r : reads[i])
            if (groupOf[r] >= 0) place(static_cast<size_t>(groupOf[r]));
        const CExpr& formula = order_[i]->formula();
        if (!forwardOnly || dynamic_cast<const CRangeExpr*>(&formula) == nullptr) {
            runOrder_.push_back(order_[i]);
            runSteps_.push_back(1);
            continue;
        }
        // A group of its kind (not holding the same node already), else an empty one.
        auto joins = [&](const std::vector<size_t>& g) {
            if (g.empty()) return false;
            const CExpr& member = order_[g.front()]->formula();
            return typeid(member) == typeid(formula) &&
                   std::none_of(g.begin(), g.end(), [&](size_t m) { return &order_[m]->formula() == &formula; });
        };
        size_t group = static_cast<size_t>(std::find_if(waiting.begin(), waiting.end(), joins) - waiting.begin());
        if (group == waiting.size())
            group = static_cast<size_t>(std::find_if(waiting.begin(), waiting.end(),
                                                     [](const std::vector<size_t>& g) { return g.empty(); }) -
                                        waiting.begin());
        if (group == waiting.size()) waiting.emplace_back();
        waiting[group].push_back(i);
        groupOf[i] = static_cast<int>(group);
        if (waiting[group].size() == 4) place(group);
    }
    // The rest in the order of their first members.
    for (;;) {
        size_t next = waiting.size();
        for (size_t g = 0; g < waiting.size(); ++g)
            if (!waiting[g].empty() && (next == waiting.size() || waiting[g].front() < waiting[next].front())) next = g;
        if (next == waiting.size()) break;
        place(next);
    }
}

int Indicator::computeRun(int from, int count) {
    if (runSteps_.empty()) planRuns();
    try {
        if (fusedRuns && cachesFused() && computeFusedRun(from, count)) return -1;
        CAssignExpr* const* series = runOrder_.data();
        for (int step : runSteps_) {
            if (step == 1)
                (*series)->computeSpan(from, count);
            else
                CAssignExpr::computeSpanTogether(series, step, from, count);
            series += step;
        }
        return -1;
    } catch (const OS::Exception&) {
        // Bar by bar gives exactly the rules' result, including which bar failed first.
    }
    for (int bar = from; bar < from + count; ++bar)
        if (!computeBar(bar)) return bar;
    return -1;
}

bool Indicator::cachesFused() const {
    constexpr int kMask = Util::SequentialBuffer<ASSIGNBUF>::kCapacity - 1;
    for (const CAssignExpr* series : order_)
        if (series->cache.mask != kMask) return false;
    return true;
}

void Indicator::markUncomputed(int from, int to) {
    for (CAssignExpr* series : order_) series->markUncomputed(from, to);
    needsReset_ = true;
}

}  // namespace NData
}  // namespace Velmor
