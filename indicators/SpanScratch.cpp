/*
 * Hands out slices of one per-thread block in stack order: a frame's constructor takes the next
 * slice and its destructor gives it back.
 */
#include "indicators/SpanScratch.h"

#include <memory>

#include "core/Exception.h"

namespace Velmor {
namespace NData {

namespace {
struct Stack {
    std::unique_ptr<double[]> block{new double[static_cast<size_t>(SpanScratch::kBars) *
                                              SpanScratch::kFrames]};
    int top = 0;
};
thread_local Stack stack;
}  // namespace

SpanScratch::Frame::Frame() {
    // Tested before top moves: a throwing constructor gets no destructor call to undo it.
    if (stack.top >= kFrames) throw OS::Exception();
    data_ = stack.block.get() + static_cast<size_t>(stack.top) * kBars;
    ++stack.top;
}

SpanScratch::Frame::~Frame() { --stack.top; }

}  // namespace NData
}  // namespace Velmor
