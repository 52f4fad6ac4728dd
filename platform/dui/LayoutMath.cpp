/*
 * Settles the fixed slots first, then loops over the stretching ones. Each pass either settles at
 * least one more slot or returns, so the loop ends.
 */
#include "platform/dui/LayoutMath.h"

#include <algorithm>

namespace Velmor {
namespace Dui {

std::vector<int> distributeSizes(const std::vector<LayoutSlot>& slots, int space) {
    const size_t n = slots.size();
    std::vector<int> sizes(n, 0);
    std::vector<bool> settled(n, false);
    int remaining = space;
    for (size_t i = 0; i < n; ++i) {
        if (slots[i].fixed > 0) {
            // The maximum is applied last, so it wins over a larger minimum.
            sizes[i] = std::min(std::max(slots[i].fixed, slots[i].min), slots[i].max);
            settled[i] = true;
            remaining -= sizes[i];
        }
    }
    // Clamp stretching slots whose equal share falls outside their bounds, until stable.
    for (;;) {
        int open = 0;
        for (size_t i = 0; i < n; ++i)
            if (!settled[i]) ++open;
        if (open == 0) return sizes;
        // Fixed slots may overrun the space; the share is then 0 and stretching slots fall back to
        // their minimum.
        int share = std::max(0, remaining) / open;
        bool changed = false;
        for (size_t i = 0; i < n; ++i) {
            if (settled[i]) continue;
            int clamped = std::min(std::max(share, slots[i].min), slots[i].max);
            if (clamped != share) {
                sizes[i] = clamped;
                settled[i] = true;
                remaining -= clamped;
                changed = true;
            }
        }
        // The share is stale now. With space 100 and three slots, one capped at 20, the share goes
        // from 33 to 40.
        if (changed) continue;
        int last = -1;
        for (size_t i = 0; i < n; ++i)
            if (!settled[i]) last = static_cast<int>(i);
        int rest = std::max(0, remaining);
        for (size_t i = 0; i < n; ++i) {
            if (settled[i]) continue;
            // 100 over three open slots gives 33, 33 and 34.
            sizes[i] = static_cast<int>(i) == last ? rest - share * (open - 1) : share;
        }
        return sizes;
    }
}

}  // namespace Dui
}  // namespace Velmor
