#pragma once
// Working storage for evaluating formula nodes over a run of bars: a node that combines
// the values of its operands takes a frame for each operand's run, and gives it back when
// it is done. The frames form a stack in one block made once, so evaluating allocates
// nothing.
//
// Threading: one stack per thread (evaluation runs on the UI thread only).

#include <cstddef>

namespace Velmor {
namespace NData {

class SpanScratch {
public:
    // The longest run a frame holds: runs of bars are evaluated in chunks of this size.
    static constexpr int kBars = 256;
    // How deeply frames nest (a formula's operand depth); a deeper formula is evaluated
    // bar by bar instead.
    static constexpr int kFrames = 64;

    // Takes the next frame of kBars doubles; throws OS::Exception when every frame is taken.
    class Frame {
    public:
        Frame();
        ~Frame();
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;
        double* data() const { return data_; }
        double& operator[](int k) const { return data_[k]; }

    private:
        double* data_;
    };
};

}  // namespace NData
}  // namespace Velmor
