#pragma once
// Window functions: a value per bar computed from the input X at that bar and the node's
// own entries of earlier bars (the inputs and results it stored), over a window of N bars
// that never reaches before the indicator's first valid bar. While that bar is not known
// yet (or is the bar itself) most functions answer x itself: every line starts where the
// indicator starts. A window of 0 answers NaN, which switches a line off.
//
// Threading: UI thread only.

#include <typeinfo>

#include "core/SequentialBuffer.h"
#include "indicators/CExpr.h"
#include "indicators/EvaluationContext.h"
#include "indicators/RingSpan.h"

namespace Velmor {
namespace NData {

struct RANGEBUF {
    double value = 0;   // the input X at the bar
    double result = 0;  // the node's result at the bar
};

class CRangeExpr : public COpABExpr {
public:
    // X the input, N the window length.
    CRangeExpr(CExprPtr x, CExprPtr n);

    // Reads the window on first use, evaluates X, stores it, aggregates and stores the
    // result in the bar's entry.
    double evaluate(int bar) override;
    // Resets X and N, forgets the window length and empties the entries.
    void reset() override;
    bool leavesNoTrace() const override { return false; }
    void collectWindows(std::vector<const CRangeExpr*>& out) const override {
        out.push_back(this);
        COpABExpr::collectWindows(out);
    }

    // windowLength = N at bar 0, truncated toward zero.
    virtual void updateWindow();
    // The result at the bar from its input x and the entries of earlier bars.
    virtual double aggregate(int bar, double x) = 0;

    int windowLength = -1;  // -1 until read
    Util::SequentialBuffer<RANGEBUF> entries;

    // How many bars before a bar the rules read the stored inputs (the window length; 0
    // for the averages that read only their previous result).
    virtual int inputReach() const { return windowLength; }

    // Whether a run over [from, from + count) may read and write the ring directly, with no
    // bounds check: the entry before it is held, and every read lies within reach of its bar
    // and after what the ring held before the run, and no input stored by the run overwrites
    // one that a later bar of it still reads. Reads the window first.
    bool canRunDirect(int from, int count);

    // Reads of the stored inputs: through the bounds check, bar by bar, where a missing bar
    // must throw; straight from the ring over a run whose reads were checked once.
    struct CheckedInputs {
        const Util::SequentialBuffer<RANGEBUF>& ring;
        double operator()(int bar) const { return ring.at(bar).value; }
    };
    struct RingInputs {
        const RANGEBUF* data;
        int mask;
        double operator()(int bar) const { return data[bar & mask].value; }
    };
    RingInputs ringInputs() const { return RingInputs{entries.data.data(), entries.mask}; }

protected:

    // The first valid bar of the running evaluation (-1 while unknown).
    static int firstBar() { return evaluationContext().firstValidBar; }
    double inputAt(int bar) const { return entries.at(bar).value; }
    double resultAt(int bar) const { return entries.at(bar).result; }
    // Makes the entries hold the bar; an empty ring after that (a negative bar) throws.
    void holdEntry(int bar);
    // Whether every bar of the window before the bar is held (the bar's own entry is), so
    // that its reads need no bounds check.
    bool windowHeld(int bar) const {
        return windowLength >= 0 && windowLength < entries.capacity && bar - windowLength >= entries.oldest();
    }

    // Starts a run over [from, from + count) whose reads of stored inputs need no bounds
    // check: reads the window, evaluates X into out, holds the entries and stores the
    // inputs. Answers false, having done nothing but read the window, where the run must go
    // bar by bar instead: no entry before it, or a window reaching further back than the
    // ring holds while the run is written.
    bool beginDirectRun(int from, int count, double* out);

    // evaluateSpan of a concrete window node: X over the run, then the node's own step
    // (called directly, so the compiler can inline it) bar after bar, with the first valid
    // bar read once and the previous result carried from bar to bar.
    template <typename Node>
    static void spanOf(Node& node, int from, int count, double* out);
    // evaluateSpanTogether of a concrete window node: up to three other nodes of its class,
    // each with its input evaluated and stored, then the steps of all of them bar after bar.
    template <typename Node>
    static bool togetherOf(Node& node, CExpr* const* others, int n, int from, int count, double* const* outs);

private:
    template <typename Node, int Lanes>
    static void stepTogether(Node* const* nodes, int from, int count, double* const* outs);
};

template <typename Node>
void CRangeExpr::spanOf(Node& node, int from, int count, double* out) {
    if (count <= 0) return;
    // Without the previous bar's entry the bar-by-bar rules decide what to throw.
    if (!node.beginDirectRun(from, count, out)) return node.CExpr::evaluateSpan(from, count, out);
    const int first = firstBar();
    RANGEBUF* entries = node.entries.data.data();
    const int mask = node.entries.mask;
    const RingInputs inputs = node.ringInputs();
    double prev = entries[(from - 1) & mask].result;
    for (int k = 0; k < count; ++k) {
        const int bar = from + k;
        prev = entries[bar & mask].result = node.Node::step(bar, out[k], first, prev, inputs);
        out[k] = prev;
    }
}

template <typename Node>
bool CRangeExpr::togetherOf(Node& node, CExpr* const* others, int n, int from, int count, double* const* outs) {
    constexpr int kLanes = 4;
    if (n < 1 || n >= kLanes || count <= 0) return false;
    Node* nodes[kLanes] = {&node};
    for (int i = 0; i < n; ++i) {
        if (typeid(*others[i]) != typeid(Node)) return false;
        nodes[i + 1] = static_cast<Node*>(others[i]);
        for (int j = 0; j <= i; ++j)
            if (nodes[j] == nodes[i + 1]) return false;
    }
    for (int i = 0; i <= n; ++i)
        if (!nodes[i]->beginDirectRun(from, count, outs[i])) return false;
    switch (n + 1) {
        case 2: stepTogether<Node, 2>(nodes, from, count, outs); break;
        case 3: stepTogether<Node, 3>(nodes, from, count, outs); break;
        default: stepTogether<Node, 4>(nodes, from, count, outs); break;
    }
    return true;
}

template <typename Node, int Lanes>
void CRangeExpr::stepTogether(Node* const* nodes, int from, int count, double* const* outs) {
    const int first = firstBar();
    RANGEBUF* rings[Lanes];
    int masks[Lanes];
    RingInputs inputs[Lanes];
    double prev[Lanes];
    for (int i = 0; i < Lanes; ++i) {
        rings[i] = nodes[i]->entries.data.data();
        masks[i] = nodes[i]->entries.mask;
        inputs[i] = nodes[i]->ringInputs();
        prev[i] = rings[i][(from - 1) & masks[i]].result;
    }
    for (int k = 0; k < count; ++k) {
        const int bar = from + k;
        for (int i = 0; i < Lanes; ++i) {
            prev[i] = rings[i][bar & masks[i]].result = nodes[i]->Node::step(bar, outs[i][k], first, prev[i], inputs[i]);
            outs[i][k] = prev[i];
        }
    }
}

}  // namespace NData
}  // namespace Velmor
