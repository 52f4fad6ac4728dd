/*
 * Arranges the buttons of an order book area and passes mouse input to them and to the ladder
 * plotter. measure asks the data source which buttons to show and which merge step is selected;
 * layout then places them, using the measured row size and the plotter's footer, so it has to
 * follow measure. Clicks come back through onButtonClicked, which changes the source's merge step
 * or a stored setting. Source and plotter are looked up at each use, and either may be absent.
 */
#include "chart/COrderBookArea.h"

#include "chart/CChartManager.h"
#include "chart/OrderBookDataSource.h"
#include "chart/OrderBookPlotters.h"
#include "store/PropertyManager.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(COrderBookArea);

namespace {

constexpr int kOrderBookButtonWidth = 40;
constexpr int kOrderBookButtonHeight = 14;
constexpr int kOrderBookButtonGap = 6;

// The level check comes first because getPrefix(1) throws for a name of one part. A source of
// another kind counts as none.
OrderBookDataSource* orderBookSourceOf(const CChartArea& area) {
    CDataSource* s = area.levels() >= 2 ? CChartManager::getInstance()->getDataSource(area.getPrefix(1)) : nullptr;
    return s && s->isInstanceOf(OrderBookDataSource::classId) ? static_cast<OrderBookDataSource*>(s) : nullptr;
}

// Flips a display setting between 0 and 1 (the settings store it and tell their listeners).
void orderBookToggleSetting(const char* name) {
    if (NData::PropertyManager* settings = NData::PropertyManager::getInstance())
        settings->setInt64(name, settings->getInt64(name) == 0 ? 1 : 0);
}

}  // namespace

COrderBookArea::COrderBookArea(const std::string& n)
    : CDataViewArea(n),
      mergeButtonRow(n),
      mergeButtons{CButton(n), CButton(n), CButton(n)},
      currencyButton(n),
      unitButton(n) {
    for (int i = 0; i < kMergeSteps; ++i) {
        CButton& b = mergeButtons[i];
        b.rect = RECT{0, 0, kOrderBookButtonWidth, kOrderBookButtonHeight};
        // Three buttons of 40 and two gaps of 6 make 132, the width measure gives the row.
        b.margins.left = i == 0 ? 0 : kOrderBookButtonGap;
        // The row refers to the area's own members, so these addresses must stay valid while the
        // row is used.
        mergeButtonRow.children.push_back(&b);
    }
    // One handler serves all five buttons and tells them apart by address.
    for (CButton* b : {&mergeButtons[0], &mergeButtons[1], &mergeButtons[2], &currencyButton, &unitButton})
        b->clicked.connect(this, [this](CButton* clicked) { onButtonClicked(clicked); });
    // Hidden until measure finds a futures coin.
    currencyButton.visible = false;
    unitButton.visible = false;
}

COrderBookArea::~COrderBookArea() = default;

OrderBookPlotter* COrderBookArea::plotter() const {
    CPlotter* p = CChartManager::getInstance()->getPlotter(getFullName() + ".main");
    return p && p->isInstanceOf(OrderBookPlotter::classId) ? static_cast<OrderBookPlotter*>(p) : nullptr;
}

void COrderBookArea::measure(Gdiplus::Graphics* g, int width, int height) {
    CChartArea::measure(g, width, height);
    OrderBookDataSource* source = orderBookSourceOf(*this);
    // Without a source the buttons keep their last visibility and selection.
    if (!source) return;
    const bool futures = source->isFuturesCoin();
    currencyButton.visible = futures;
    unitButton.visible = futures;
    const int steps = static_cast<int>(source->getGaps().size());
    for (int i = 0; i < kMergeSteps; ++i) {
        mergeButtons[i].visible = i < steps;
        // Every selection is cleared before one is set, so at most one merge button is marked; a
        // selected index outside the buttons leaves none.
        mergeButtons[i].setSelected(nullptr);
    }
    const int selected = source->getSelectedGap();
    if (selected >= 0 && selected < kMergeSteps) mergeButtons[selected].setSelected(&mergeButtons[selected]);
    mergeButtonRow.measure(g, 132, kOrderBookButtonHeight);
}

bool COrderBookArea::layout(int left, int top, int right, int bottom, bool force) {
    CDataViewArea::layout(left, top, right, bottom, force);
    if (OrderBookPlotter* ladder = plotter()) {
        // Must run before footerRect is read, so that the row follows the footer of this layout.
        ladder->layoutRegions(*this);
        const RECT& footer = ladder->footerRect;
        // Centres the row in the footer: from 200 to 224 with a row height of 14 it starts at 205.
        const int rowTop = footer.top + (footer.bottom - footer.top - mergeButtonRow.measuredHeight) / 2;
        mergeButtonRow.layout(footer.right - mergeButtonRow.measuredWidth - 2, rowTop, footer.right,
                              rowTop + mergeButtonRow.measuredHeight, force);
    }
    currencyButton.layout(left + 26, top + 2, left + 56, top + 22, force);
    unitButton.layout(left + 102, top + 2, left + 132, top + 22, force);
    return changed;
}

CChartArea* COrderBookArea::onMouseMove(int x, int y) {
    CChartManager* m = CChartManager::getInstance();
    OrderBookPlotter* ladder = plotter();
    // A hover rectangle whose top is 0 or less counts as no row. The hand cursor appears in frame
    // 0 only.
    if (ladder && getFrameIndex() == 0 && ladder->getHoverRowRect().top > 0) ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    // Hidden buttons get no moves, so their hover state is cleared here; otherwise one could
    // reappear still highlighted.
    for (CChartArea* b : mergeButtonRow.children)
        if (b->visible)
            b->onMouseMove(x, y);
        else
            b->setHovered(nullptr);
    // measure shows or hides both buttons together, so testing one is enough.
    if (unitButton.visible) {
        currencyButton.onMouseMove(x, y);
        unitButton.onMouseMove(x, y);
    }
    m->invalidate(getPrefix(1));
    return this;
}

void COrderBookArea::onMouseLeave(int x, int y) {
    for (CButton* b : {&mergeButtons[0], &mergeButtons[1], &mergeButtons[2], &currencyButton, &unitButton}) {
        b->onMouseLeave(x, y);
        b->setHovered(nullptr);
    }
    CDataViewArea::onMouseLeave(x, y);
}

CChartArea* COrderBookArea::onMouseDown(int x, int y) {
    // Merge buttons get a press only when visible and under the pointer; the other two receive it
    // wherever it falls.
    for (CChartArea* b : mergeButtonRow.children)
        if (b->visible && b->contains(x, y)) b->onMouseDown(x, y);
    currencyButton.onMouseDown(x, y);
    unitButton.onMouseDown(x, y);
    return this;
}

int COrderBookArea::onMouseUp(int x, int y) {
    mergeButtonRow.onMouseUp(x, y);
    currencyButton.onMouseUp(x, y);
    unitButton.onMouseUp(x, y);
    // Reached for every release, including one over a button, so pickRow is given the position to
    // decide by.
    if (OrderBookPlotter* ladder = plotter()) ladder->pickRow(x, y);
    return 0;
}

void COrderBookArea::onButtonClicked(CButton* button) {
    OrderBookDataSource* source = orderBookSourceOf(*this);
    if (!source || source->getCoinKey().empty()) return;
    // A button's place in the array is its merge step, the same numbering measure uses for the
    // selected gap.
    for (int i = 0; i < kMergeSteps; ++i)
        if (button == &mergeButtons[i]) {
            source->selectGap(i);
            CChartManager::getInstance()->invalidate(getPrefix(1));
            return;
        }
    // The two settings apply to futures only; for other coins these clicks are ignored.
    if (!source->isFuturesCoin()) return;
    if (button == &currencyButton)
        orderBookToggleSetting("showCurrencyType");
    else if (button == &unitButton)
        orderBookToggleSetting("showContractType");
}

}  // namespace Chart
}  // namespace Velmor
