#include "platform/display/DamageRegion.h"

#include <algorithm>
#include <limits>

namespace Velmor {
namespace Platform {

namespace {

bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

long long areaOf(const RECT& r) {
    return isEmpty(r) ? 0 : static_cast<long long>(r.right - r.left) * static_cast<long long>(r.bottom - r.top);
}

bool contains(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

RECT boundsOf(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT intersectionOf(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// What composing the bounding box of a and b costs beyond composing the two apart (in
// pixels; zero or less when the box is no dearer).
long long extraCostOf(const RECT& a, const RECT& b) { return areaOf(boundsOf(a, b)) - areaOf(a) - areaOf(b); }

}  // namespace

void DamageRegion::add(const RECT& rect) {
    if (isEmpty(rect)) return;
    RECT r = rect;
    for (;;) {
        bool grew = false;
        for (size_t i = 0; i < rects_.size(); ++i) {
            const RECT& held = rects_[i];
            if (contains(held, r)) return;
            // Held inside the new one, or joinable at no cost (side by side, or overlapping
            // so much that the box is no larger than the two): the box replaces both.
            if (contains(r, held) || extraCostOf(r, held) <= 0) {
                r = boundsOf(r, held);
                rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
                grew = true;
                break;
            }
        }
        if (!grew) break;
    }
    rects_.push_back(r);
    while (rects_.size() > kMaxRects) joinCheapest();
}

void DamageRegion::joinCheapest() {
    size_t bestI = 0, bestJ = 1;
    long long best = std::numeric_limits<long long>::max();
    for (size_t i = 0; i < rects_.size(); ++i)
        for (size_t j = i + 1; j < rects_.size(); ++j) {
            const long long waste = extraCostOf(rects_[i], rects_[j]);
            if (waste < best) {
                best = waste;
                bestI = i;
                bestJ = j;
            }
        }
    const RECT joined = boundsOf(rects_[bestI], rects_[bestJ]);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestJ));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestI));
    add(joined);  // the box may now hold or touch others
}

void DamageRegion::addAll(int w, int h) {
    rects_.clear();
    add(RECT{0, 0, w, h});
}

void DamageRegion::clipTo(const RECT& bounds) {
    std::vector<RECT> kept;
    kept.reserve(rects_.size());
    for (const RECT& r : rects_) {
        const RECT c = intersectionOf(r, bounds);
        if (!isEmpty(c)) kept.push_back(c);
    }
    rects_.swap(kept);
}

long long DamageRegion::area() const {
    long long sum = 0;
    for (const RECT& r : rects_) sum += areaOf(r);
    return sum;
}

}  // namespace Platform
}  // namespace Velmor
