#pragma once
// The containers the engine's own areas need: a row of children (CLinearLayout, which places
// the value axes' buttons) and the table of a K-line pane's charts (CTableLayout: row 0 the
// price area, then the indicator sub-charts, each chart cell followed by its value-axis
// cell), and the data area that shows a loading indicator while its pane has no data
// (CDataViewArea). The frame layouts (docked, split) and the table's row dragging come with
// the template layouts.
//
// Threading: UI thread only.

#include <functional>
#include <memory>
#include <string>

#include "chart/CChartArea.h"

class CWindowWnd;

namespace Velmor {
namespace Chart {

class CLinearLayout : public CChartAreaGroup {
    VELMOR_CLASS_ID(CLinearLayout, CChartAreaGroup)
public:
    explicit CLinearLayout(const std::string& name) : CChartAreaGroup(name) {}
    bool layout(int left, int top, int right, int bottom, bool force) override;
    void measure(Gdiplus::Graphics* graphics, int width, int height) override;
    // Passed to every child; the row itself never takes the hover.
    CChartArea* onMouseMove(int x, int y) override;

    int direction = 0;  // 1: from the right edge leftwards
    int gap = 0;
    int separatorColor = -1;
};

class CTableLayout : public CChartAreaGroup {
    VELMOR_CLASS_ID(CTableLayout, CChartAreaGroup)
public:
    static constexpr int kMaxRows = 10;
    explicit CTableLayout(const std::string& name);

    bool layout(int left, int top, int right, int bottom, bool force) override;
    void measure(Gdiplus::Graphics* graphics, int width, int height) override;
    // Appends a cell and puts every child's placement back to 0 (no row maximised).
    void addChild(CChartArea* area);
    // Takes a cell out; removing a row's second cell drops the row's weight.
    void removeChild(CChartArea* area);
    int rowCount() const { return static_cast<int>((children.size() + 1) / 2); }
    // The value-axis column's width chosen by the last measure.
    int axisWidth() const { return axisWidth_; }

    double weights[kMaxRows];
    int indicatorCounter = 0;
    int gap = 0;
    int separatorColor = -1;

private:
    int chooseAxisWidth(Gdiplus::Graphics* graphics, int width) const;
    int axisWidth_ = 64;
};

// Children docked to the edges by their placement (1 left, 2 top, 3 right, 4 bottom) around
// the one that fills what is left (5), with `gap` pixels between them.
class CDockableLayout : public CChartAreaGroup {
    VELMOR_CLASS_ID(CDockableLayout, CChartAreaGroup)
public:
    explicit CDockableLayout(const std::string& name) : CChartAreaGroup(name) {}
    bool layout(int left, int top, int right, int bottom, bool force) override;
    void measure(Gdiplus::Graphics* graphics, int width, int height) override;
    void drawDecorations(Gdiplus::Graphics* graphics) override;

    int gap = 0;
    int separatorColor = -1;
};

// Two children side by side (or stacked) around a splitter `gap` pixels thick.
class CSplitLayout : public CChartAreaGroup {
    VELMOR_CLASS_ID(CSplitLayout, CChartAreaGroup)
public:
    explicit CSplitLayout(const std::string& name) : CChartAreaGroup(name) {}
    bool layout(int left, int top, int right, int bottom, bool force) override;
    void measure(Gdiplus::Graphics* graphics, int width, int height) override;
    void drawDecorations(Gdiplus::Graphics* graphics) override;

    int stacked = 0;
    int gap = 0;
    int separatorColor = -1;
};

// A loading indicator over a data area; the program's shell provides the window.
class LoadingIndicator {
public:
    virtual ~LoadingIndicator() = default;
    virtual void show(bool visible) = 0;
    // Centred over the area (client pixels of the host window).
    virtual void place(const RECT& areaRect) = 0;
    // The host window (and with it the indicator's window) is gone: destroy nothing.
    virtual void forgetWindow() {}
};

class CDataViewArea : public CChartArea {
    VELMOR_CLASS_ID(CDataViewArea, CChartArea)
public:
    using IndicatorFactory = std::function<std::unique_ptr<LoadingIndicator>(CWindowWnd* host)>;
    // Made by the shell where it has a loading window; none until then.
    static IndicatorFactory& loadingIndicatorFactory();

    explicit CDataViewArea(const std::string& name);
    ~CDataViewArea() override;
    bool layout(int left, int top, int right, int bottom, bool force) override;

    void setLoading(bool enabled);
    bool isLoading() const { return loadingEnabled; }
    // The host window went first: its loading window went with it.
    void forgetLoadingIndicator() {
        if (loadingIcon) loadingIcon->forgetWindow();
        loadingIcon.reset();
    }

    CWindowWnd* hostWindow = nullptr;
    std::unique_ptr<LoadingIndicator> loadingIcon;
    bool loadingEnabled = true;
};

}  // namespace Chart
}  // namespace Velmor
