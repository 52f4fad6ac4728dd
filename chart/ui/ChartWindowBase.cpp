/*
 * Runs window messages inside a catch, so that a failed lookup or another standard exception ends
 * that one message with result 0 and the window lives on. The accelerator hook is added after the
 * base class has handled creation and removed before it handles destruction; the final message
 * ends with the object deleting itself.
 */
#include "chart/ui/ChartWindowBase.h"

#include <exception>
#include <string>

#include "chart/CChartManager.h"
#include "chart/ChartDrawing.h"
#include "core/Exception.h"

ChartWindowBase::ChartWindowBase() = default;
ChartWindowBase::~ChartWindowBase() = default;

CControlUI* ChartWindowBase::CreateControl(LPCTSTR pstrClass) {
    // A window of the chart made before the chart manager (a lone market panel) gets the
    // library's classes, as without the shell's factory.
    Velmor::Chart::CChartManager* charts = Velmor::Chart::CChartManager::peekInstance();
    // Covers both a missing manager and a manager whose control factory was never set; either way
    // the result is null.
    const auto* make = charts ? &charts->windowFactories().controls : nullptr;
    return make && *make ? (*make)(pstrClass) : nullptr;
}

void ChartWindowBase::reportOnce(const std::string& what) const {
    std::string window;
    // Characters from 128 up become '?', which keeps the narrow text plain ASCII.
    for (const wchar_t* c = GetWindowClassName(); c && *c; ++c) window += static_cast<char>(*c < 128 ? *c : '?');
    Velmor::Chart::reportChartProblemOnce("the window " + window + " " + what);
}

LRESULT ChartWindowBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    try {
        return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
    } catch (const Velmor::OS::Exception&) {
        reportOnce("met a frame or coin that does not exist: it shows what it has");
    } catch (const std::exception& e) {
        reportOnce(std::string("could not do its work (") + e.what() + "): it shows what it has");
    }
    return 0;
}

LRESULT ChartWindowBase::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT result = WindowImplBase::OnCreate(uMsg, wParam, lParam, bHandled);
    m_PaintManager.AddTranslateAccelerator(this);
    return result;
}

LRESULT ChartWindowBase::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    m_PaintManager.RemoveTranslateAccelerator(this);
    return WindowImplBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void ChartWindowBase::OnFinalMessage(HWND hWnd) {
    // Pending calls are dropped while the object still exists, so none can reach it after the
    // delete.
    handler.removeCallbacks();
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}
