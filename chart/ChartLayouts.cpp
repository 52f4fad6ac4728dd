#include "chart/ChartLayouts.h"

#include <algorithm>
#include <cmath>

#include "chart/CChartManager.h"
#include "chart/CDataProvider.h"
#include "chart/CDataSource.h"
#include "chart/CTheme.h"
#include "chart/ChartDrawing.h"
#include "platform/gdiplus/gdiplus.h"
#include "chart/ValueAxisPlotters.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CLinearLayout);
VELMOR_DEFINE_CLASS_ID(CTableLayout);
VELMOR_DEFINE_CLASS_ID(CDataViewArea);
VELMOR_DEFINE_CLASS_ID(CDockableLayout);
VELMOR_DEFINE_CLASS_ID(CSplitLayout);

namespace {

// Fills rectangles in a theme colour of the layout's frame; nothing without a theme.
void fillSeparators(const CChartArea& layout, int colorIndex, const std::vector<Gdiplus::Rect>& strips,
                    Gdiplus::Graphics* g) {
    CTheme* theme = CChartManager::getInstance()->getTheme(layout.getPrefix(0));
    if (!theme || !g || strips.empty()) return;
    Gdiplus::SolidBrush& brush = pooledBrush(0);
    brush.SetColor(Gdiplus::Color(theme->getColor(colorIndex)));
    g->FillRectangles(&brush, strips.data(), static_cast<Gdiplus::INT>(strips.size()));
}

}  // namespace

void CDockableLayout::measure(Gdiplus::Graphics* g, int width, int height) {
    CChartArea::measure(g, width, height);
    int w = measuredWidth - 2 * border, h = measuredHeight - 2 * border;
    for (CChartArea* c : children) {
        if (!c) continue;
        switch (c->placement) {
            case 2:
            case 4:
                if (c->visible) {
                    c->measure(g, w, h - gap);
                    h -= gap + c->measuredHeight;
                } else {
                    c->measure(g, w, 0);
                }
                break;
            case 1:
            case 3:
                if (c->visible) {
                    c->measure(g, w - gap, h);
                    w -= gap + c->measuredWidth;
                } else {
                    c->measure(g, 0, h);
                }
                break;
            case 5:
                c->measure(g, w, h);
                w = h = 0;
                break;
            default: break;
        }
    }
}

bool CDockableLayout::layout(int left, int top, int right, int bottom, bool force) {
    const bool answer = CChartArea::layout(left, top, right, bottom, force);
    const bool down = force || changed;
    int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    for (CChartArea* c : children) {
        if (!c) continue;
        const int mw = c->measuredWidth, mh = c->measuredHeight;
        const int step = c->visible ? gap : 0;
        switch (c->placement) {
            case 1: c->layout(l, t, l + mw, b, down); if (c->visible) l += mw + step; break;
            case 2: c->layout(l, t, r, t + mh, down); if (c->visible) t += mh + step; break;
            case 3: c->layout(r - mw, t, r, b, down); if (c->visible) r -= mw + step; break;
            case 4: c->layout(l, b - mh, r, b, down); if (c->visible) b -= mh + step; break;
            case 5: c->layout(l, t, r, b, down); l = r; t = b; break;
            default: break;
        }
    }
    changed = false;
    return answer;
}

void CDockableLayout::drawDecorations(Gdiplus::Graphics* g) {
    std::vector<Gdiplus::Rect> strips;
    int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    for (CChartArea* c : children) {
        if (!c || !c->visible || c->placement < 1 || c->placement > 4 || gap <= 0) continue;
        switch (c->placement) {
            case 1: strips.emplace_back(c->rect.right, t, gap, b - t); l = c->rect.right + gap; break;
            case 2: strips.emplace_back(l, c->rect.bottom, r - l, gap); t = c->rect.bottom + gap; break;
            case 3: strips.emplace_back(c->rect.left - gap, t, gap, b - t); r = c->rect.left - gap; break;
            case 4: strips.emplace_back(l, c->rect.top - gap, r - l, gap); b = c->rect.top - gap; break;
        }
    }
    fillSeparators(*this, separatorColor, strips, g);
    if (border > 0) {
        CTheme* theme = CChartManager::getInstance()->getTheme(getPrefix(0));
        if (theme) drawBorder(*this, pooledBrush(0), *g);
    }
}

void CSplitLayout::measure(Gdiplus::Graphics* g, int width, int height) {
    CChartArea::measure(g, width, height);
    const int iw = measuredWidth - 2 * border, ih = measuredHeight - 2 * border;
    if (children.size() == 1 && children[0]) {
        children[0]->measure(g, iw, ih);
    } else if (children.size() >= 2 && children[0] && children[1]) {
        if (stacked) {
            children[0]->measure(g, iw, (ih - gap) / 2);
            children[1]->measure(g, iw, ih - gap - (ih - gap) / 2);
        } else {
            children[0]->measure(g, (iw - gap) / 2, ih);
            children[1]->measure(g, iw - gap - (iw - gap) / 2, ih);
        }
    }
}

bool CSplitLayout::layout(int left, int top, int right, int bottom, bool force) {
    const bool answer = CChartArea::layout(left, top, right, bottom, force);
    const bool down = force || changed;
    const RECT& r = rect;
    if (children.size() == 1 && children[0]) {
        children[0]->layout(r.left, r.top, r.right, r.bottom, down);
    } else if (children.size() >= 2 && children[0] && children[1]) {
        if (stacked) {
            const int split = r.top + children[0]->measuredHeight;
            children[0]->layout(r.left, r.top, r.right, split, down);
            children[1]->layout(r.left, split + gap, r.right, r.bottom, down);
        } else {
            const int split = r.left + children[0]->measuredWidth;
            children[0]->layout(r.left, r.top, split, r.bottom, down);
            children[1]->layout(split + gap, r.top, r.right, r.bottom, down);
        }
    }
    changed = false;
    return answer;
}

void CSplitLayout::drawDecorations(Gdiplus::Graphics* g) {
    if (children.size() < 2 || !children[0] || gap <= 0) return;
    const CChartArea& first = *children[0];
    std::vector<Gdiplus::Rect> strips;
    if (stacked)
        strips.emplace_back(rect.left, rect.top + first.height() + 2 * first.border, rect.right - rect.left, gap);
    else
        strips.emplace_back(rect.left + first.width() + 2 * first.border, rect.top, gap, rect.bottom - rect.top);
    fillSeparators(*this, separatorColor, strips, g);
}

void CLinearLayout::measure(Gdiplus::Graphics* g, int width, int height) {
    CChartArea::measure(g, width, height);
    int w = measuredWidth;
    const int h = measuredHeight;
    for (CChartArea* child : children) {
        if (!child) continue;
        if (child->visible) {
            child->measure(g, w, h);
            w -= child->measuredWidth;
        } else {
            child->measure(g, 0, 0);
        }
    }
}

bool CLinearLayout::layout(int left, int top, int right, int bottom, bool force) {
    const bool answer = CChartArea::layout(left, top, right, bottom, force);
    const bool down = force || changed;
    if (direction == 1) {
        int x = right;
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            CChartArea* c = *it;
            if (!c || !c->visible) continue;
            c->layout(x - c->margins.right - c->measuredWidth, top, x - c->margins.right, top + c->measuredHeight, down);
            x -= c->margins.left + c->measuredWidth + c->margins.right;
        }
    } else {
        int x = left;
        for (CChartArea* c : children) {
            if (!c || !c->visible) continue;
            c->layout(x + c->margins.left, top, x + c->margins.left + c->measuredWidth, top + c->measuredHeight, down);
            x += c->margins.left + c->measuredWidth + c->margins.right;
        }
    }
    changed = false;
    return answer;
}

CChartArea* CLinearLayout::onMouseMove(int x, int y) {
    for (CChartArea* child : children)
        if (child) child->onMouseMove(x, y);
    return nullptr;
}

CTableLayout::CTableLayout(const std::string& n) : CChartAreaGroup(n) {
    std::fill(std::begin(weights), std::end(weights), -1.0);
}

void CTableLayout::addChild(CChartArea* area) {
    children.push_back(area);
    changed = true;
    for (CChartArea* c : children)
        if (c && c->placement != 0) {
            c->placement = 0;
            c->changed = true;
        }
}

void CTableLayout::removeChild(CChartArea* area) {
    auto it = std::find(children.begin(), children.end(), area);
    if (it == children.end()) return;
    const int index = static_cast<int>(it - children.begin());
    if (children.size() % 2 == 1 && index % 2 == 0 && index >= 2) {
        const int row = index / 2;
        for (int r = row; r + 1 < kMaxRows; ++r) weights[r] = weights[r + 1];
        weights[kMaxRows - 1] = -1;
        for (int r = static_cast<int>(children.size() - 1) / 2; r < kMaxRows; ++r) weights[r] = -1;
    }
    children.erase(it);
    if (hoveredChild == area) hoveredChild = nullptr;
    if (selectedChild == area) selectedChild = nullptr;
    changed = true;
}

int CTableLayout::chooseAxisWidth(Gdiplus::Graphics* g, int width) const {
    int v = 64;
    CChartManager* m = CChartManager::getInstance();
    CDataSource* source = levels() >= 2 ? m->getDataSource(getPrefix(1)) : nullptr;
    if (!source || source->getSize() < 1) return v;
    const int limit = std::min(width, 240);
    // The column follows the widest label of the values shown: it grows by 8 while a
    // label does not fit.
    for (size_t i = 0; i < children.size(); i += 2) {
        const std::string& cell = children[i]->getFullName();
        for (const char* role : {".main", ".secondary"}) {
            CDataProvider* p = m->getDataProvider(cell + role);
            if (!p || p->windowMinBar < 0) continue;
            const int need = std::max(CRangePlotter::labelWidth(p->windowMin), CRangePlotter::labelWidth(p->windowMax));
            while (need >= v && v + 8 <= limit) v += 8;
        }
    }
    return v;
}

void CTableLayout::measure(Gdiplus::Graphics* g, int width, int height) {
    measuredWidth = width;
    measuredHeight = height;
    const int n = rowCount();
    if (n < 1) return;
    if (weights[0] < 0) {
        weights[0] = 7.0;
        for (int i = 1; i < kMaxRows; ++i) weights[i] = 2.0;
    } else {
        for (int i = 1; i < n; ++i)
            if (weights[i] < 0) weights[i] = i == 1 ? weights[0] / 3 : weights[i - 1];
    }
    for (int i = n; i < kMaxRows; ++i) weights[i] = -1;
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += weights[i];
    int maximised = -1;
    for (size_t p = 3; p < children.size(); p += 2)
        if (children[p] && children[p]->placement == 5) {
            maximised = static_cast<int>(p / 2);
            break;
        }
    int heights[kMaxRows] = {0};
    if (sum > 0) {
        int used = 0;
        for (int r = n - 1; r >= 1; --r) {
            if (maximised >= 0)
                heights[r] = r == maximised ? static_cast<int>((sum - weights[0]) * height / sum) : 0;
            else
                heights[r] = static_cast<int>(height / sum * weights[r]);
            used += heights[r];
        }
        heights[0] = height - used;
    }
    axisWidth_ = chooseAxisWidth(g, width);
    for (size_t p = 1; p < children.size(); p += 2)
        if (children[p]) children[p]->measure(g, axisWidth_, heights[p / 2]);
    for (size_t p = 0; p < children.size(); p += 2)
        if (children[p]) children[p]->measure(g, width - axisWidth_, heights[p / 2]);
}

bool CTableLayout::layout(int left, int top, int right, int bottom, bool force) {
    const bool answer = CChartArea::layout(left, top, right, bottom, force);
    if (children.empty()) return answer;
    const bool down = force || changed;
    const int cw = children[0] ? children[0]->measuredWidth : 0;
    int y = top;
    for (size_t p = 0; p < children.size(); p += 2) {
        CChartArea* cell = children[p];
        if (!cell) continue;
        const int h = cell->measuredHeight;
        cell->layout(left, y, left + cw, y + h, down);
        if (p + 1 < children.size() && children[p + 1]) children[p + 1]->layout(left + cw, y, rect.right, y + h, down);
        y += h;
    }
    changed = false;
    return answer;
}

CDataViewArea::IndicatorFactory& CDataViewArea::loadingIndicatorFactory() {
    static IndicatorFactory factory;
    return factory;
}

CDataViewArea::CDataViewArea(const std::string& n) : CChartArea(n) {
    hostWindow = CChartManager::getInstance()->getHostWindow(getPrefix(0));
    if (hostWindow && loadingIndicatorFactory()) loadingIcon = loadingIndicatorFactory()(hostWindow);
}

CDataViewArea::~CDataViewArea() = default;

bool CDataViewArea::layout(int left, int top, int right, int bottom, bool force) {
    const bool answer = CChartArea::layout(left, top, right, bottom, force);
    if (loadingIcon) {
        loadingIcon->place(rect);
        loadingIcon->show(loadingEnabled && visible);
    }
    return answer;
}

void CDataViewArea::setLoading(bool enabled) {
    if (enabled == loadingEnabled) return;
    loadingEnabled = enabled;
    if (loadingIcon) loadingIcon->show(enabled && visible);
}

}  // namespace Chart
}  // namespace Velmor
