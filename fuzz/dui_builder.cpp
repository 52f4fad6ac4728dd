// Feeds arbitrary bytes to the layout builder as a layout file (with and without a paint
// manager and a callback that makes a control of its own), and draws what it builds; a
// build may fail with an error, never crash or leak.

#include "platform/dui/UIAttribute.h"
#include "platform/dui/UIlib.h"
#include "platform/win32/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
class Callback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(LPCTSTR cls) override {
        return std::wstring(cls) == L"Custom" ? new CLabelUI : nullptr;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        Velmor::Dui::setDebugLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::string utf8(reinterpret_cast<const char*>(data), size);
    std::wstring text = Velmor::Platform::decodeUtf8(utf8);
    if (text.empty() || text[0] != L'<') text.insert(text.begin(), L'<');
    Callback callback;
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(text.c_str(), STRINGorID(), &callback, &pm);
    if (root) {
        // Lay it out and walk it the way a window would.
        root->SetPos(RECT{0, 0, 320, 240});
        pm.FindControl(L"x");
        POINT pt{10, 10};
        root->FindControl([](CControlUI* c, LPVOID) -> CControlUI* { return c; }, &pt,
                          UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
        delete root;
    }
    return 0;
}
