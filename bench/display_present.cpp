// Presenting on X11 at 1920 x 1080: a window's picture composed from its back buffer (and, in
// the later cases, six child panes tiling it, as the main frame is) and put to the X window,
// including the server's copy of the previous put (each present waits for it before the
// shared buffer is written again).
//   whole frame       every pixel changed (a resize, a first picture): under 4 ms;
//   one cell          a pushed price in one cell of a pane (128 x 20), the usual change:
//                     only that part is composed and sent, so a small fraction of the whole.
// Each case prints the pixels sent per present beside its time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/display/DisplayBackend.h"
#include "platform/display/X11Display.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/MessageLoopClock.h"
#include "tests/support/XvfbServer.h"

using namespace Velmor::Platform;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

LRESULT CALLBACK paintProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (dc) {
            RECT rc;
            GetClientRect(h, &rc);
            Gdiplus::Graphics g(dc);
            // A different shade per window, with some structure so the frame is not uniform.
            const uintptr_t k = reinterpret_cast<uintptr_t>(h);
            Gdiplus::SolidBrush back(Gdiplus::Color(255, 20 + k % 60, 30, 40));
            Gdiplus::Pen grid(Gdiplus::Color(255, 80, 90, 100), 1.0f);
            g.FillRectangle(&back, 0, 0, static_cast<int>(rc.right), static_cast<int>(rc.bottom));
            for (int x = 0; x < rc.right; x += 64) g.DrawLine(&grid, x, 0, x, static_cast<int>(rc.bottom));
            for (int y = 0; y < rc.bottom; y += 48) g.DrawLine(&grid, 0, y, static_cast<int>(rc.right), y);
        }
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

struct Scene {
    Velmor::Testing::XvfbServer xvfb;
    DisplayBackend* display = nullptr;
    HWND frame = nullptr;

    Scene() {
        if (!xvfb.startIfNeeded(std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24")) {
            std::fprintf(stderr, "display_present: no X display: %s\n", xvfb.error().c_str());
            return;
        }
        display = startDisplay(DisplayKind::X11);
        if (!display) return;
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = paintProc;
        wc.lpszClassName = L"VelmorBenchFrame";
        RegisterClassExW(&wc);
        frame = CreateWindowExW(0, L"VelmorBenchFrame", L"bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                nullptr, nullptr, nullptr, nullptr);
        TestLoop::runUntilIdle();
    }
    ~Scene() {
        if (frame) DestroyWindow(frame);
        TestLoop::runUntilIdle();
        stopDisplay();
    }
    void addPanes() {
        // Six panes tiling the frame: chart, market, trade panel and their bars.
        const int w = kWidth / 3, h = kHeight / 2;
        for (int i = 0; i < 6; ++i)
            CreateWindowExW(0, L"VelmorBenchFrame", L"", WS_CHILD | WS_VISIBLE, (i % 3) * w, (i / 3) * h, w, h, frame,
                            nullptr, nullptr, nullptr);
        TestLoop::runUntilIdle();
    }
};

Scene& scene() {
    static Scene* s = new Scene;  // lives to the end of the process with the server
    return *s;
}

// Presents `changed` of window h (client coordinates) over and over.
void present(benchmark::State& state, HWND h, const RECT& changed) {
    Scene& s = scene();
    if (!s.display || !h) {
        state.SkipWithError("no X display");
        return;
    }
    const X11PutCounts before = x11PutCounts();
    for (auto _ : state) {
        s.display->windowPresented(h, changed);
        s.display->pump();  // composes, puts and flushes
    }
    const X11PutCounts after = x11PutCounts();
    state.SetItemsProcessed(state.iterations());
    state.counters["px_sent"] =
        benchmark::Counter(double(after.putPixels - before.putPixels) / double(std::max<int64_t>(1, state.iterations())));
    state.counters["shm"] = after.sharedMemory ? 1 : 0;
}

void BM_PresentFrame(benchmark::State& state) { present(state, scene().frame, RECT{0, 0, kWidth, kHeight}); }
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

HWND withPanes() {
    static const bool panes = [] {
        if (scene().frame) scene().addPanes();
        return true;
    }();
    (void)panes;
    return scene().frame ? GetWindow(scene().frame, GW_CHILD) : nullptr;
}

void BM_PresentFrameWithSixPanes(benchmark::State& state) {
    withPanes();
    present(state, scene().frame, RECT{0, 0, kWidth, kHeight});
}
BENCHMARK(BM_PresentFrameWithSixPanes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PresentOneCellOfAPane(benchmark::State& state) {
    HWND pane = withPanes();
    present(state, pane, RECT{220, 52, 348, 72});
}
BENCHMARK(BM_PresentOneCellOfAPane)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete &scene();
    return 0;
}
