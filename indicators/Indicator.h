#pragma once
// The base of the 23 indicators: parameters, named intermediate series and outputs (all
// formula nodes), and the loop that computes them bar by bar over a K-line series. An
// indicator class only builds its formulas in its constructor.
//
// Evaluation is incremental: the newest bar computed so far is computed again (the live bar
// changes until it closes) together with every bar appended since. Bars before the first
// one at which every series can be computed (a REF reaching before the oldest held bar) are
// skipped; a bar after it that cannot be computed ends the evaluation: the bars from there
// on read NaN and the next evaluation starts again from the oldest held bar.
//
// Threading: UI thread only.

#include <memory>
#include <string>
#include <vector>

#include "core/ArrayList.h"
#include "indicators/CAssignExpr.h"
#include "indicators/CParameterExpr.h"
#include "indicators/EvaluationContext.h"
#include "model/IndicatorNamedObject.h"

namespace Velmor {
namespace NData {

class CRefExpr;
class CMaExpr;
class CSumExpr;
class CHhvExpr;
class CLlvExpr;
class CEmaExpr;
class CExpmemaExpr;
class CSmaExpr;
class CStdExpr;
class CAvedevExpr;

class Indicator : public IndicatorNamedObject {
    VELMOR_CLASS_ID(Indicator, IndicatorNamedObject)
public:
    // The indicator key (cn.BTC.15m.MACD(12:26:9)); fewer than four parts throws
    // std::out_of_range.
    explicit Indicator(const std::string& key);
    ~Indicator() override;

    // The display name, fixed per class (legend and parameter editor titles). It hides
    // NamedObject::getName(), the key: that is getKey().
    virtual std::wstring getName() const = 0;
    // The indicator key (in normal form once the class has applied its parameters).
    const std::string& getKey() const { return getNamePath().getFullName(); }

    // Append to the lists; each answers its argument, so a constructor can name the node it
    // appended and refer to it in later formulas.
    std::shared_ptr<CParameterExpr> addParameter(std::shared_ptr<CParameterExpr> parameter);
    std::shared_ptr<CAssignExpr> addAssignment(std::shared_ptr<CAssignExpr> assignment);
    std::shared_ptr<COutputExpr> addOutput(std::shared_ptr<COutputExpr> output);

    // The element at the index; an index outside the list throws OS::Exception.
    std::shared_ptr<CParameterExpr> getParameter(int index) const { return parameters.get(index); }
    std::shared_ptr<CAssignExpr> getAssignment(int index) const { return assignments.get(index); }
    std::shared_ptr<COutputExpr> getOutput(int index) const { return outputs.get(index); }
    int getParameterCount() const { return parameters.size(); }
    int getAssignmentCount() const { return assignments.size(); }
    int getOutputCount() const { return outputs.size(); }

    // With one value per parameter, sets each parameter to its value clamped to the
    // parameter's range; with another count does nothing. Neither resets nor evaluates.
    void setParameterValues(const int* values, int count);

    // Computes the bars that are new or may have changed (see above). A bar after the first
    // valid one that cannot be computed, even from the oldest held bar, throws OS::Exception
    // after marking that bar and the later ones NaN; an exception of another type leaves the
    // same marks and passes through. An indicator without outputs throws OS::Exception.
    // The series is shared, not copied: taken by reference, so that the update of a live
    // bar touches no reference count when the series is the one held already.
    void evaluate(const std::shared_ptr<OHLCDataBuffer>& series);
    // Forgets every computed bar and the first valid bar: the next evaluation starts at the
    // oldest held bar. Parameters and the series stay.
    void reset();

    // The bar from which the last evaluation could not compute the indicator, -1 when it
    // computed every bar.
    int getFailedBar() const { return failedBar_; }
    // One past the newest bar computed (0 before the first evaluation): the next evaluation
    // starts at the bar before it.
    int getComputedEnd() const { return outputs.isEmpty() ? 0 : outputs.get(0)->cache.end; }

    // Whether runs of bars may go through the indicator's fused run where it has one. On by
    // default; off, every run goes through the series' own formulas (what a fused run must
    // equal bit for bit, which is how it is tested).
    bool fusedRuns = true;

    StandardEvaluationContext context;
    Util::ArrayList<std::shared_ptr<CParameterExpr>> parameters;
    Util::ArrayList<std::shared_ptr<CAssignExpr>> assignments;
    Util::ArrayList<std::shared_ptr<COutputExpr>> outputs;

protected:
    // One loop over bars [from, from + count), after the first valid bar, that computes every
    // series of the indicator at each bar and leaves their caches and their nodes' rings
    // exactly as the series' own evaluation would (later bars continue from them). The
    // indicator classes whose formulas are fixed provide it; it answers false, having
    // changed nothing, where the bars or the nodes' state do not allow it.
    virtual bool computeFusedRun(int from, int count) { return false; }

private:
    // Runs of at least this many bars are computed series by series in chunks; shorter
    // ones (the usual update) bar by bar.
    static constexpr int kMinSpan = 16;

    // Evaluates from the first bar not known to be final; answers the bar that failed after
    // the first valid bar, or -1.
    int evaluateBars(int end);
    // Every series at the bar, in list order. Answers false when a series failed after the
    // first valid bar; a failure before it skips the bar.
    bool computeBar(int bar);
    // Every series over [from, from + count), series by series; falls back to bar by bar if
    // any fails. Answers the bar that failed, or -1.
    int computeRun(int from, int count);
    void markUncomputed(int from, int to);
    // Whether every cache has the standard size that fused runs address its slots with.
    bool cachesFused() const;

    // Runs of bars go through the series in steps: one series, or several whose formulas
    // are averages of one kind that do not read each other (MA's four lines, DMI's three
    // smoothed ranges) evaluated side by side. A series may move ahead of others it does
    // not read and that do not read it. Made at the first run after the series changed.
    void planRuns();
    CAssignExpr* firstOutput() const { return order_[static_cast<size_t>(assignmentCount_)]; }

    // The series in evaluation order (assignments, then outputs), without reference counting
    // on the hot path.
    std::vector<CAssignExpr*> order_;
    // The series in run order, and how many of them each step takes (empty: not planned).
    std::vector<CAssignExpr*> runOrder_;
    std::vector<int> runSteps_;
    // Per series of order_: how far before a bar its formula certainly reaches.
    std::vector<int> reach_;
    int assignmentCount_ = 0;
    int failedBar_ = -1;
    bool needsReset_ = false;
};

}  // namespace NData
}  // namespace Velmor

// Declares an indicator class with a fused run over the nodes its constructor keeps.
#define VELMOR_DECLARE_FUSED_INDICATOR(Class, ...)                \
    class Class : public ::Velmor::NData::Indicator {             \
        VELMOR_CLASS_ID(Class, ::Velmor::NData::Indicator)        \
    public:                                                       \
        explicit Class(const std::string& key);                   \
        std::wstring getName() const override;                    \
                                                                  \
    protected:                                                    \
        bool computeFusedRun(int from, int count) override;       \
                                                                  \
    private:                                                      \
        __VA_ARGS__                                               \
    }

// Declares an indicator class: built from its key, with its fixed display name.
#define VELMOR_DECLARE_INDICATOR(Class)                       \
    class Class : public ::Velmor::NData::Indicator {         \
        VELMOR_CLASS_ID(Class, ::Velmor::NData::Indicator)    \
    public:                                                   \
        explicit Class(const std::string& key);               \
        std::wstring getName() const override;                \
    }
