// The damage of a top-level window's picture: the rectangles added are covered, few and not
// much larger than what was added.

#include "platform/display/DamageRegion.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Velmor::Platform;

namespace {

bool covers(const DamageRegion& d, long x, long y) {
    for (const RECT& r : d.rects())
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

// Every pixel of every added rectangle is covered.
void expectCovers(const DamageRegion& d, const std::vector<RECT>& added) {
    for (const RECT& r : added)
        for (long y = r.top; y < r.bottom; ++y)
            for (long x = r.left; x < r.right; ++x) ASSERT_TRUE(covers(d, x, y)) << x << "," << y;
}

long long areaOf(const RECT& r) { return static_cast<long long>(r.right - r.left) * (r.bottom - r.top); }

TEST(DamageRegion, RectanglesAreKeptWhereJoiningThemWouldComposeMore) {
    struct Case {
        const char* what;
        std::vector<RECT> added;
        size_t rects;     // held afterwards
        long long area;   // pixels held afterwards, overlaps counted twice
    } cases[] = {
        {"nothing", {}, 0, 0},
        {"an empty rectangle adds nothing", {{5, 5, 5, 20}, {9, 9, 3, 3}}, 0, 0},
        {"one inside another", {{0, 0, 100, 50}, {10, 10, 20, 20}}, 1, 5000},
        {"the larger after the smaller", {{10, 10, 20, 20}, {0, 0, 100, 50}}, 1, 5000},
        {"two rows of a list side by side become one", {{0, 20, 300, 40}, {0, 40, 300, 60}}, 1, 12000},
        {"far apart cells stay apart", {{0, 0, 10, 10}, {500, 400, 510, 410}}, 2, 200},
        {"a crosshair's two strips stay two strips", {{400, 0, 403, 600}, {0, 300, 900, 303}}, 2, 1800 + 2700},
        {"nearly the same rectangle twice becomes its box", {{0, 0, 100, 100}, {2, 2, 102, 102}}, 1, 102 * 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DamageRegion d;
        for (const RECT& r : c.added) d.add(r);
        EXPECT_EQ(d.rects().size(), c.rects);
        EXPECT_EQ(d.area(), c.area);
        expectCovers(d, c.added);
    }
}

TEST(DamageRegion, PastTheCapTheCheapestPairIsJoinedAndEverythingStaysCovered) {
    DamageRegion d;
    std::vector<RECT> added;
    // A grid of small cells far apart, more than the cap: the nearest join first.
    for (int i = 0; i < 40; ++i) {
        const RECT r{(i % 8) * 100, (i / 8) * 60, (i % 8) * 100 + 10, (i / 8) * 60 + 8};
        added.push_back(r);
        d.add(r);
        ASSERT_LE(d.rects().size(), DamageRegion::kMaxRects);
    }
    expectCovers(d, added);
    long long held = 0;
    for (const RECT& r : d.rects()) held += areaOf(r);
    // Joining 40 cells into 16 rectangles covers far less than their bounding box.
    EXPECT_LT(held, 710LL * 248 / 2);
}

TEST(DamageRegion, ClippingDropsWhatLiesOutsideAndAddAllCoversThePicture) {
    DamageRegion d;
    d.add(RECT{-20, -20, 10, 10});
    d.add(RECT{390, 290, 450, 350});
    d.add(RECT{500, 500, 600, 600});
    d.clipTo(RECT{0, 0, 400, 300});
    ASSERT_EQ(d.rects().size(), 2u);
    EXPECT_EQ(d.area(), 100 + 100);
    d.addAll(400, 300);
    ASSERT_EQ(d.rects().size(), 1u);
    EXPECT_EQ(d.area(), 400 * 300);
    d.clear();
    EXPECT_TRUE(d.empty());
}

}  // namespace
