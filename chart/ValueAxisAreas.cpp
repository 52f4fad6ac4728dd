/*
 * Places a small button bar in the top-right corner of a value axis and passes mouse movement,
 * presses and releases on to its buttons. A button's clicked signal runs the handler that the
 * derived area's constructor connected. The handlers work on the data area whose name is derived
 * from the axis's own name: they open its parameter editor, queue its removal, or toggle this
 * axis's placement.
 */
#include "chart/ValueAxisAreas.h"

#include "chart/CChartManager.h"
#include "chart/CDataProvider.h"
#include "platform/dui/WindowWnd.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CValueAxisArea);
VELMOR_DEFINE_CLASS_ID(CMainRangeArea);
VELMOR_DEFINE_CLASS_ID(CIndicatorRangeArea);

namespace {
constexpr int kButtonSize = 14;
constexpr int kButtonGap = 6;

void sizeButton(CButton& b, int leftMargin) {
    b.rect = RECT{0, 0, kButtonSize, kButtonSize};
    b.margins.left = leftMargin;
}
}  // namespace

CValueAxisArea::CValueAxisArea(const std::string& n, int barWidth) : CChartArea(n), bar(n), barWidth_(barWidth) {}
CValueAxisArea::~CValueAxisArea() = default;

// An axis named "x.mainRange" gives "x.main". The search runs from the end, so an earlier "Range"
// in the name is kept, and a name without it comes back whole.
std::string CValueAxisArea::dataAreaName() const {
    const std::string& full = getFullName();
    const size_t at = full.rfind("Range");
    return at == std::string::npos ? full : full.substr(0, at);
}

void CValueAxisArea::measure(Gdiplus::Graphics* g, int width, int height) {
    CChartArea::measure(g, width, height);
    bar.measure(g, barWidth_, kButtonSize);
}

bool CValueAxisArea::layout(int left, int top, int right, int bottom, bool force) {
    CChartArea::layout(left, top, right, bottom, force);
    // Depends on measure() having run: with rect.right at 200 and a measured bar width of 54, the
    // bar starts at 144.
    bar.layout(rect.right - bar.measuredWidth - 2, rect.top + 3, rect.right, rect.top + 3 + bar.measuredHeight, force);
    return changed;
}

CChartArea* CValueAxisArea::setHovered(CChartArea* area) {
    hovered = area == this;
    // Losing the hover also clears it from the buttons, so none stays highlighted for the next
    // visit.
    if (!hovered) bar.setHovered(nullptr);
    return hovered ? this : nullptr;
}

CChartArea* CValueAxisArea::onMouseMove(int x, int y) {
    bar.hoveredChild = nullptr;
    for (CChartArea* b : bar.children)
        if (b->contains(x, y)) bar.hoveredChild = b;
    bar.onMouseMove(x, y);
    return this;
}

void CValueAxisArea::onMouseLeave(int x, int y) { bar.onMouseLeave(x, y); }

CChartArea* CValueAxisArea::onMouseDown(int x, int y) {
    if (!bar.contains(x, y)) return nullptr;
    // The press goes to all the buttons, not just the one under the mouse.
    for (CChartArea* b : bar.children) b->onMouseDown(x, y);
    return this;
}

int CValueAxisArea::onMouseUp(int x, int y) {
    // Taken before the release is passed on, since that may run a click handler. The bar is told
    // of releases outside it too; just the return value differs.
    const bool inside = bar.contains(x, y);
    bar.onMouseUp(x, y);
    return inside ? 1 : 0;
}

void CValueAxisArea::openEditor(int dy) {
    CChartManager* m = CChartManager::getInstance();
    CWindowWnd* host = m->getHostWindow(getPrefix(0));
    const ChartWindowFactories::ParameterEditorOpener& open = m->windowFactories().parameterEditor;
    if (!host || !open) return;
    POINT p{rect.left, rect.top + dy};
    ::ClientToScreen(host->GetHWND(), &p);
    open(dataAreaName(), p);
}

CMainRangeArea::CMainRangeArea(const std::string& n) : CValueAxisArea(n, kButtonSize), settings(n) {
    sizeButton(settings, 0);
    bar.children = {&settings};
    settings.clicked.connect(this, [this](CButton*) { onSettingsClicked(); });
}

void CMainRangeArea::onSettingsClicked() {
    CDataProvider* p = CChartManager::getInstance()->getDataProvider(dataAreaName() + ".secondary");
    if (p && p->isInstanceOf(CIndicatorDataProvider::classId)) openEditor(-1);
}

CIndicatorRangeArea::CIndicatorRangeArea(const std::string& n)
    : CValueAxisArea(n, 3 * kButtonSize + 2 * kButtonGap), close(n), maximise(n), settings(n) {
    sizeButton(settings, 0);
    sizeButton(maximise, kButtonGap);
    sizeButton(close, kButtonGap);
    // The bar holds plain pointers to this object's own members, so the area must not move in
    // memory. CIndicatorRangeAreaToolPlotter::imageFor() relies on this order.
    bar.children = {&settings, &maximise, &close};
    settings.clicked.connect(this, [this](CButton*) { onSettingsClicked(); });
    maximise.clicked.connect(this, [this](CButton*) { toggleMaximised(); });
    close.clicked.connect(this, [this](CButton*) { onCloseClicked(); });
}

CChartArea* CIndicatorRangeArea::onDoubleClick(int x, int y) {
    // Double clicks on the buttons are left out, or quick clicking there would also toggle the
    // size.
    if (bar.contains(x, y)) return nullptr;
    toggleMaximised();
    return this;
}

void CIndicatorRangeArea::onSettingsClicked() { openEditor(0); }

void CIndicatorRangeArea::toggleMaximised() {
    placement = placement == 0 ? 5 : 0;
    changed = true;
    CChartManager::getInstance()->invalidate(getPrefix(1));
}

void CIndicatorRangeArea::onCloseClicked() {
    CChartManager* m = CChartManager::getInstance();
    // Removal is queued because this runs inside the signal of a button that the area itself owns.
    m->queueSubChartRemoval(dataAreaName());
    m->invalidate(getPrefix(1));
}

}  // namespace Chart
}  // namespace Velmor
