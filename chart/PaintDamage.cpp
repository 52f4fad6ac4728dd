#include "chart/PaintDamage.h"

#include <algorithm>
#include <cstdlib>

namespace Velmor {
namespace Chart {

namespace {
PaintDamage* g_paintDamageRecorder = nullptr;
RECT* g_boundsTap = nullptr;
// Length of the pieces a slanted line is cut into.
constexpr int kPaintDamageLinePiece = 64;
}  // namespace

PaintDamage* currentPaintDamage() { return g_paintDamageRecorder; }

PaintDamage::Recording::Recording(PaintDamage* damage) : previous_(g_paintDamageRecorder) {
    g_paintDamageRecorder = damage;
}

PaintDamage::Recording::~Recording() { g_paintDamageRecorder = previous_; }

PaintDamage::BoundsTap::BoundsTap(RECT* box) : previous_(g_boundsTap) {
    *box = RECT{0, 0, 0, 0};
    g_boundsTap = box;
}

PaintDamage::BoundsTap::~BoundsTap() { g_boundsTap = previous_; }

void PaintDamage::reset(int width, int height) {
    rects_.clear();
    all_ = false;
    width_ = width;
    height_ = height;
    area_ = 0;
}

PaintDamage PaintDamage::everything(int width, int height) {
    PaintDamage all;
    all.reset(width, height);
    all.addAll();
    return all;
}

void PaintDamage::addAll() {
    all_ = true;
    rects_.clear();
    area_ = static_cast<long long>(width_) * height_;
}

void PaintDamage::add(int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    if (right <= left || bottom <= top) return;
    if (g_boundsTap && this == g_paintDamageRecorder) {
        RECT& box = *g_boundsTap;
        if (box.right <= box.left) {
            box = RECT{left, top, right, bottom};
        } else {
            box = RECT{std::min<int>(box.left, left), std::min<int>(box.top, top), std::max<int>(box.right, right),
                       std::max<int>(box.bottom, bottom)};
        }
    }
    if (all_) return;
    for (RECT& r : rects_) {
        if (r.left <= left && r.top <= top && r.right >= right && r.bottom >= bottom) return;
        // A run on the same rows that touches this one (the pieces of a legend line) widens it.
        if (r.top == top && r.bottom == bottom && left <= r.right + 4 && right >= r.left - 4) {
            const int l = std::min<int>(r.left, left), rt = std::max<int>(r.right, right);
            area_ += static_cast<long long>((rt - l) - (r.right - r.left)) * (bottom - top);
            r.left = l;
            r.right = rt;
            return;
        }
        // So does a column piece on the same columns that touches it (a cross-hair's line
        // through the areas of a pane, one piece each).
        if (r.left == left && r.right == right && top <= r.bottom && bottom >= r.top) {
            const int t = std::min<int>(r.top, top), b = std::max<int>(r.bottom, bottom);
            area_ += static_cast<long long>((b - t) - (r.bottom - r.top)) * (right - left);
            r.top = t;
            r.bottom = b;
            return;
        }
    }
    if (static_cast<int>(rects_.size()) < kMaxRects) {
        rects_.push_back(RECT{left, top, right, bottom});
        area_ += static_cast<long long>(right - left) * (bottom - top);
    } else {
        // Full: the rectangle joins the one whose bounding box grows least (many tools on a
        // pane draw a few hundred pieces; copying their neighbourhoods beats the whole frame).
        size_t best = 0;
        long long bestGrowth = -1, bestBox = 0;
        for (size_t i = 0; i < rects_.size(); ++i) {
            const RECT& r = rects_[i];
            const long long box = static_cast<long long>(std::max<int>(r.right, right) - std::min<int>(r.left, left)) *
                                  (std::max<int>(r.bottom, bottom) - std::min<int>(r.top, top));
            const long long growth = box - static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
            if (bestGrowth < 0 || growth < bestGrowth) {
                best = i;
                bestGrowth = growth;
                bestBox = box;
            }
        }
        RECT& r = rects_[best];
        area_ += bestBox - static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
        r = RECT{std::min<int>(r.left, left), std::min<int>(r.top, top), std::max<int>(r.right, right), std::max<int>(r.bottom, bottom)};
    }
    if (area_ * 10 > static_cast<long long>(width_) * height_ * 6) addAll();
}

void PaintDamage::addLine(int x1, int y1, int x2, int y2) {
    // (A tap still wants the pieces of a picture already damaged everywhere.)
    if (all_ && !(g_boundsTap && this == g_paintDamageRecorder)) return;
    // The part of the line over the picture (Liang-Barsky), so that a line whose ends lie far
    // off it is cut into pieces of what shows.
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 + 1.0, width_ - x1 + 0.0, y1 + 1.0, height_ - y1 + 0.0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return;
    }
    const double ax = x1 + t0 * dx, ay = y1 + t0 * dy, bx = x1 + t1 * dx, by = y1 + t1 * dy;
    const double length = std::max(std::abs(bx - ax), std::abs(by - ay));
    // Horizontal and vertical lines are one box; a slanted one a box per piece.
    const int pieces = dx == 0 || dy == 0 ? 1 : std::min(16, static_cast<int>(length / kPaintDamageLinePiece) + 1);
    for (int i = 0; i < pieces; ++i) {
        const double sx = ax + (bx - ax) * i / pieces, sy = ay + (by - ay) * i / pieces;
        const double ex = ax + (bx - ax) * (i + 1) / pieces, ey = ay + (by - ay) * (i + 1) / pieces;
        add(static_cast<int>(std::min(sx, ex)) - 1, static_cast<int>(std::min(sy, ey)) - 1,
            static_cast<int>(std::max(sx, ex)) + 2, static_cast<int>(std::max(sy, ey)) + 2);
    }
}

void PaintDamage::addFrom(const PaintDamage& other) {
    if (other.all_) {
        addAll();
        return;
    }
    for (const RECT& r : other.rects_) add(r);
}

}  // namespace Chart
}  // namespace Velmor
