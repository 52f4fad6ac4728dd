// Window library: a layout of 200 controls (20 rows of labels, buttons, options and edits)
// built from a skin archive, laid out again, and painted whole at 1280x800. The archive is
// made at start in a temporary folder, so the benchmark needs nothing from the skin.

#include <benchmark/benchmark.h>

#include <zip.h>

#include <cstdlib>
#include <string>

#include "platform/dui/UIlib.h"
#include "platform/win32/MessageLoopClock.h"

namespace {

// Name of the only entry in the archive. The wide literals in GetSkinFile and BM_BuildFromArchive
// must spell the same name, or the layout is not found.
const char* kLayoutName = "bench200.xml";

// The column modulo 4 picks the control, so a row of ten holds 3 labels (columns 0, 4, 8), 3
// buttons (1, 5, 9), 2 options (2, 6) and 2 edits (3, 7). Names join row and column, so "c3_6" is
// unique in the layout.
std::string layout200() {
    std::string xml = "<Window size='1280,800'><Font id='0' name='Tahoma' size='12' default='true'/>"
                      "<VerticalLayout bkcolor='#FFF5F7FA' inset='8,8,8,8' childpadding='4'>";
    for (int row = 0; row < 20; ++row) {
        xml += "<HorizontalLayout height='32' childpadding='6' bkcolor='#FFFFFFFF'>";
        for (int col = 0; col < 10; ++col) {
            std::string n = "c" + std::to_string(row) + "_" + std::to_string(col);
            switch (col % 4) {
                case 0:
                    xml += "<Label name='" + n + "' text='标签 Label " + n + "' textcolor='#FF068814'/>";
                    break;
                case 1:
                    xml += "<Button name='" + n + "' text='买入 " + n + "' bkcolor='#FF2E86DE' textcolor='#FFFFFFFF'/>";
                    break;
                case 2:
                    // The group carries the row number, so the options in columns 2 and 6 of row 3
                    // share "g3" and do not exclude those of other rows.
                    xml += "<Option name='" + n + "' group='g" + std::to_string(row) + "' text='选项 " + n +
                           "' selectedbkcolor='#FFC1E3FF'/>";
                    break;
                default:
                    xml += "<Edit name='" + n + "' text='0.1234' bordercolor='#FF9AA5B1' bordersize='1'/>";
                    break;
            }
        }
        xml += "</HorizontalLayout>";
    }
    xml += "</VerticalLayout></Window>";
    return xml;
}

// Writes the layout into <tmp>/skin.zip and points the library at it.
bool makeArchive() {
    // libzip keeps a pointer to these bytes and reads them in zip_close, so they must outlive that
    // call. The last argument of zip_source_buffer is 0 because the string, not libzip, frees
    // them.
    static std::string content = layout200();
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmor-bench-skin.zip";
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
    // The archive reaches the disk in zip_close. If that fails the handle is still open, so every
    // failure here ends in zip_discard.
    if (!src || zip_file_add(z, kLayoutName, src, ZIP_FL_OVERWRITE) < 0 || zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    CPaintManagerUI::SetResourceZip(std::wstring(path.begin(), path.end()).c_str());
    return true;
}

class BenchWindow : public WindowImplBase {
protected:
    CDuiString GetSkinFolder() override { return L""; }
    CDuiString GetSkinFile() override { return L"bench200.xml"; }
    LPCTSTR GetWindowClassName() const override { return L"VelmorDuiBenchWnd"; }
};

// Parsing, building and deleting the tree are all timed; writing the archive is not.
void BM_BuildFromArchive(benchmark::State& state) {
    if (!makeArchive()) return state.SkipWithError("cannot write the archive");
    for (auto _ : state) {
        CPaintManagerUI pm;
        CDialogBuilder builder;
        CControlUI* root = builder.Create(L"bench200.xml", STRINGorID(), nullptr, &pm);
        if (!root) return state.SkipWithError(builder.GetLastErrorMessage().c_str());
        benchmark::DoNotOptimize(root);
        // The tree goes while its manager pm still exists.
        delete root;
    }
}
BENCHMARK(BM_BuildFromArchive)->Unit(benchmark::kMillisecond);

// Needs a successful makeArchive first, since creating the window loads the layout. Pending
// messages are run before the constructor returns, so they stay out of the timed loop.
struct Window {
    BenchWindow* wnd = new BenchWindow;
    HWND h = nullptr;
    Window() {
        h = wnd->Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1280, 800);
        Velmor::Platform::TestLoop::runUntilIdle();
    }
    ~Window() {
        // The window goes before the object that handles its messages, because DestroyWindow still
        // sends some to it.
        DestroyWindow(h);
        delete wnd;
        Velmor::Platform::TestLoop::runUntilIdle();
    }
};

void BM_Relayout(benchmark::State& state) {
    if (!makeArchive()) return state.SkipWithError("cannot write the archive");
    Window w;
    CPaintManagerUI* pm = w.wnd->GetPaintManager();
    for (auto _ : state) {
        // Marks the root as out of date, so that UpdateLayout has work to do in each iteration.
        pm->GetRoot()->NeedUpdate();
        pm->UpdateLayout();
    }
    // 200 controls, 20 row layouts and the vertical layout around them.
    state.counters["controls"] = 221;
}
BENCHMARK(BM_Relayout)->Unit(benchmark::kMillisecond);

void BM_FullRepaint(benchmark::State& state) {
    if (!makeArchive()) return state.SkipWithError("cannot write the archive");
    Window w;
    for (auto _ : state) {
        // Without an invalid region UpdateWindow would send no WM_PAINT. With one, it paints
        // before returning, so the whole paint falls inside the iteration.
        InvalidateRect(w.h, nullptr, FALSE);
        UpdateWindow(w.h);
    }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
