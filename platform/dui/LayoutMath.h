#pragma once
// The integer arithmetic of the box layouts, shared by the horizontal and vertical ones.
//
// Threads: any (pure functions).

#include <vector>

namespace Velmor {
namespace Dui {

struct LayoutSlot {
    int fixed = 0;  // 0: stretch
    int min = 0;
    int max = 9999;
};

// Sizes along the main axis for `slots` sharing `space` (what is left after paddings).
// Fixed slots get their size (within min/max). Stretching slots share the rest equally,
// each clamped to its min/max (a clamped slot gives its share back to the others); the
// last stretching slot that is not clamped takes the remainder of the division.
std::vector<int> distributeSizes(const std::vector<LayoutSlot>& slots, int space);

}  // namespace Dui
}  // namespace Velmor
