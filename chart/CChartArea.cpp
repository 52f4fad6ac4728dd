/*
 * Gives an area its rectangle, its size and its hover and selection flags, and makes a group
 * answer the same questions by asking its children in order. A hover or selection is set by
 * passing the wanted area down the tree: the area that matches sets its flag, the others clear
 * theirs, and each group remembers the child that answered. Reading it back follows those
 * remembered children down to the area itself.
 */
#include "chart/CChartArea.h"

#include "chart/PaintDamage.h"
#include "platform/gdiplus/gdiplus.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CChartArea);
VELMOR_DEFINE_CLASS_ID(CChartAreaGroup);

CChartArea::CChartArea(const std::string& n) : CChartObject(n) {}
CChartArea::~CChartArea() = default;

CChartArea* CChartArea::findArea(CChartArea* area) { return area == this ? this : nullptr; }

CChartArea* CChartArea::hitTest(int x, int y) { return contains(x, y) ? this : nullptr; }

bool CChartArea::collectHitPath(int x, int y, std::vector<CChartArea*>& path) {
    if (!contains(x, y)) return false;
    path.push_back(this);
    return true;
}

// A border of 1 turns 0, 0, 100, 50 into 1, 1, 99, 49. The answer is the changed flag, which this
// method never clears, so an earlier change not yet consumed still answers true for an unmoved
// rectangle.
bool CChartArea::layout(int left, int top, int right, int bottom, bool force) {
    const RECT r{left + border, top + border, right - border, bottom - border};
    if (r.left != rect.left || r.top != rect.top || r.right != rect.right || r.bottom != rect.bottom) {
        rect = r;
        changed = true;
    }
    if (force) {
        changed = true;
        return true;
    }
    return changed;
}

void CChartArea::measure(Gdiplus::Graphics*, int width, int height) {
    // The -1 marks a size nobody chose. A hidden area, or a handler that sets just one of the two,
    // ends with the offered width and height.
    measuredWidth = measuredHeight = -1;
    if (visible) measuring.emit(this, width, height);
    if (measuredWidth < 0 || measuredHeight < 0) {
        measuredWidth = width;
        measuredHeight = height;
    }
}

CChartArea* CChartArea::getHovered() { return hovered ? this : nullptr; }

CChartArea* CChartArea::setHovered(CChartArea* area) {
    hovered = area == this;
    return hovered ? this : nullptr;
}

CChartArea* CChartArea::getSelected() { return selected ? this : nullptr; }

CChartArea* CChartArea::setSelected(CChartArea* area) {
    selected = area == this;
    return selected ? this : nullptr;
}

// The border lies outside rect, in the space that layout left free, so the strips reach b pixels
// beyond each side. The damage rectangles match the four fills one for one and must change with
// them.
void drawBorder(CChartArea& a, Gdiplus::SolidBrush& brush, Gdiplus::Graphics& g) {
    const int b = a.border;
    if (b <= 0) return;
    brush.SetColor(Gdiplus::Color(a.borderColor));
    const int w = a.width(), h = a.height();
    const RECT& r = a.rect;
    // Four strips: the area inside is not drawn here.
    if (PaintDamage* damage = currentPaintDamage()) {
        damage->add(r.left - b, r.top - b, r.left, r.bottom + b);
        damage->add(r.left - b, r.top - b, r.right + b, r.top);
        damage->add(r.right, r.top - b, r.right + b, r.bottom + b);
        damage->add(r.left - b, r.bottom, r.right + b, r.bottom + b);
    }
    g.FillRectangle(&brush, r.left - b, r.top - b, b, h + 2 * b);
    g.FillRectangle(&brush, r.left - b, r.top - b, w + 2 * b, b);
    g.FillRectangle(&brush, r.right, r.top - b, b, h + 2 * b);
    g.FillRectangle(&brush, r.left - b, r.bottom, w + 2 * b, b);
}

CChartAreaGroup::CChartAreaGroup(const std::string& n) : CChartArea(n) {}
CChartAreaGroup::~CChartAreaGroup() = default;

// Finds descendants only: a group asked for itself answers null, unlike a plain area.
CChartArea* CChartAreaGroup::findArea(CChartArea* area) {
    for (CChartArea* child : children)
        if (child && child->findArea(area)) return area;
    return nullptr;
}

CChartArea* CChartAreaGroup::hitTest(int x, int y) {
    for (CChartArea* child : children)
        if (CChartArea* hit = child ? child->hitTest(x, y) : nullptr) return hit;
    return contains(x, y) ? this : nullptr;
}

// The child adds itself before this group does, which gives the innermost-first order. A group is
// added whenever a child was hit, without testing its own rectangle.
bool CChartAreaGroup::collectHitPath(int x, int y, std::vector<CChartArea*>& path) {
    for (CChartArea* child : children)
        if (child && child->collectHitPath(x, y, path)) {
            path.push_back(this);
            return true;
        }
    return CChartArea::collectHitPath(x, y, path);
}

CChartArea* CChartAreaGroup::getHovered() { return hoveredChild ? hoveredChild->getHovered() : nullptr; }

// No early exit: each child must see the call, or the one hovered before would keep its flag.
CChartArea* CChartAreaGroup::setHovered(CChartArea* area) {
    hoveredChild = nullptr;
    for (CChartArea* child : children)
        if (child && child->setHovered(area)) hoveredChild = child;
    return hoveredChild ? this : nullptr;
}

CChartArea* CChartAreaGroup::getSelected() { return selectedChild ? selectedChild->getSelected() : nullptr; }

CChartArea* CChartAreaGroup::setSelected(CChartArea* area) {
    selectedChild = nullptr;
    for (CChartArea* child : children)
        if (child && child->setSelected(area)) selectedChild = child;
    return selectedChild ? this : nullptr;
}

void CChartAreaGroup::onMouseLeave(int x, int y) {
    for (CChartArea* child : children)
        if (child) child->onMouseLeave(x, y);
}

// The first non-zero answer stops the round, so later children do not get this release.
int CChartAreaGroup::onMouseUp(int x, int y) {
    for (CChartArea* child : children)
        if (int r = child ? child->onMouseUp(x, y) : 0) return r;
    return 0;
}

}  // namespace Chart
}  // namespace Velmor
