/*
 * Records what each window presents and turns scripted mouse and keyboard actions into Input
 * calls. The mouse functions convert client points to screen points first, and the keyboard
 * functions wrap a key in its modifiers. The query functions reach the running back end through
 * headless(), so present counts, changed rectangles and the cursor come back zero, empty or null
 * when another back end is current. The window list and the PNG picture are built from the window
 * layer and do not need this back end.
 */
#include "platform/display/HeadlessDisplay.h"

#include "platform/gdiplus/PngCodec.h"
#include "platform/win32/Input.h"

#include <cairo.h>

#include <cstring>

namespace Velmor {
namespace Platform {

void HeadlessDisplay::windowPresented(HWND h, const RECT& changed) {
    ++presents_[h];
    // Only the newest are kept for a test to read: nothing else uses them.
    std::vector<RECT>& list = changed_[h];
    // At 256 entries the older 128 go before the new one is added, leaving 129, so the list never
    // exceeds 256. A caller that takes rarely loses the oldest rectangles, while the present count
    // stays exact.
    if (list.size() >= 256) list.erase(list.begin(), list.begin() + 128);
    list.push_back(changed);
}

std::vector<RECT> HeadlessDisplay::takeChanged(HWND h) {
    auto it = changed_.find(h);
    if (it == changed_.end()) return {};
    std::vector<RECT> out;
    // The swap empties the stored list but keeps its map entry, so a second call without a present
    // in between returns nothing.
    out.swap(it->second);
    return out;
}

int HeadlessDisplay::presentCount(HWND h) const {
    auto it = presents_.find(h);
    return it == presents_.end() ? 0 : it->second;
}

namespace Headless {

namespace {
POINT toScreen(HWND hwnd, int x, int y) {
    POINT p{x, y};
    if (hwnd) ClientToScreen(hwnd, &p);
    return p;
}

HeadlessDisplay* headless() { return dynamic_cast<HeadlessDisplay*>(currentDisplay()); }

void modifiers(int mods, bool down) {
    const UINT order[] = {VK_CONTROL, VK_MENU, VK_SHIFT};
    const int bits[] = {Control, Alt, Shift};
    for (int i = 0; i < 3; ++i) {
        // Releases run in the reverse order of presses: Control, Alt, Shift go down, and Shift,
        // Alt, Control come up.
        int k = down ? i : 2 - i;
        if (mods & bits[k]) Input::key(order[k], down);
    }
}

// The US key for an ASCII character, and whether Shift goes with it.
bool keyFor(wchar_t c, UINT* vk, bool* shift) {
    *shift = false;
    // Letter key codes equal the upper-case ASCII codes, so 'a' and 'A' give the same key and
    // differ only in Shift.
    if (c >= 'a' && c <= 'z') return *vk = static_cast<UINT>(c - 'a' + 'A'), true;
    if (c >= 'A' && c <= 'Z') return *vk = static_cast<UINT>(c), *shift = true, true;
    if (c >= '0' && c <= '9') return *vk = static_cast<UINT>(c), true;
    // The position in the string is the digit: '%' stands at index 5, so it becomes the 5 key with
    // Shift.
    static const wchar_t shiftedDigits[] = L")!@#$%^&*(";
    for (int i = 0; i < 10; ++i)
        if (c == shiftedDigits[i]) return *vk = static_cast<UINT>('0' + i), *shift = true, true;
    struct P {
        wchar_t plain, shifted;
        UINT vk;
    } table[] = {{'.', '>', VK_OEM_PERIOD}, {',', '<', VK_OEM_COMMA}, {'-', '_', VK_OEM_MINUS},
                 {'=', '+', VK_OEM_PLUS},   {';', ':', VK_OEM_1},     {'/', '?', VK_OEM_2}};
    for (const P& p : table) {
        if (c == p.plain) return *vk = p.vk, true;
        if (c == p.shifted) return *vk = p.vk, *shift = true, true;
    }
    if (c == ' ') return *vk = VK_SPACE, true;
    if (c == '\r' || c == '\n') return *vk = VK_RETURN, true;
    if (c == '\t') return *vk = VK_TAB, true;
    // Characters outside these sets, quotes and brackets among them, have no key here; typeText
    // then sends them as VK_PACKET.
    return false;
}
}  // namespace

void mouseMove(HWND hwnd, int x, int y) { Input::mouseMove(toScreen(hwnd, x, y)); }

void mouseDown(HWND hwnd, int x, int y, bool right) {
    POINT p = toScreen(hwnd, x, y);
    Input::mouseMove(p);
    Input::mouseButton(right ? Input::Right : Input::Left, true, p);
}

void mouseUp(HWND hwnd, int x, int y, bool right) {
    Input::mouseButton(right ? Input::Right : Input::Left, false, toScreen(hwnd, x, y));
}

void click(HWND hwnd, int x, int y, bool right) {
    POINT p = toScreen(hwnd, x, y);  // one point for both, even if the window moves between
    Input::mouseMove(p);
    Input::mouseButton(right ? Input::Right : Input::Left, true, p);
    Input::mouseButton(right ? Input::Right : Input::Left, false, p);
}

void doubleClick(HWND hwnd, int x, int y) {
    POINT p = toScreen(hwnd, x, y);
    Input::mouseMove(p);
    for (int i = 0; i < 2; ++i) {
        Input::mouseButton(Input::Left, true, p);
        Input::mouseButton(Input::Left, false, p);
    }
}

void wheel(HWND hwnd, int x, int y, int delta) { Input::mouseWheel(delta, toScreen(hwnd, x, y)); }

void drag(HWND hwnd, int fromX, int fromY, int toX, int toY) {
    // Both ends are converted before the press, because a caption drag moves the window and would
    // shift a client point converted later.
    POINT a = toScreen(hwnd, fromX, fromY), b = toScreen(hwnd, toX, toY);
    Input::mouseMove(a);
    Input::mouseButton(Input::Left, true, a);
    Input::mouseMove(POINT{(a.x + b.x) / 2, (a.y + b.y) / 2});
    Input::mouseMove(b);
    Input::mouseButton(Input::Left, false, b);
}

void pointerLeave() { Input::pointerLeft(); }

void keyDown(UINT vk, int mods) {
    modifiers(mods, true);
    Input::key(vk, true);
}

void keyUp(UINT vk, int mods) {
    Input::key(vk, false);
    modifiers(mods, false);
}

void pressKey(UINT vk, int mods) {
    keyDown(vk, mods);
    keyUp(vk, mods);
}

void holdKey(UINT vk) { Input::key(vk, true); }

void typeText(const std::wstring& text) {
    for (wchar_t c : text) {
        UINT vk;
        bool shift;
        if (keyFor(c, &vk, &shift)) {
            if (shift) Input::key(VK_SHIFT, true);
            // Only the press carries the character. Shift is pressed and released around each
            // character that needs it, so "AB" sends two separate Shift pairs.
            Input::key(vk, true, false, c);
            Input::key(vk, false);
            if (shift) Input::key(VK_SHIFT, false);
        } else {
            Input::key(VK_PACKET, true, false, c);
            Input::key(VK_PACKET, false);
        }
    }
}

void focusLost() { Input::focusLost(); }

std::vector<WindowInfo> windows() {
    std::vector<WindowInfo> out;
    std::vector<HWND> stack;
    for (HWND top : topLevelWindows()) {
        stack.assign(1, top);
        while (!stack.empty()) {
            HWND h = stack.front();
            stack.erase(stack.begin());
            WindowInfo info;
            // A window without information is skipped together with its descendants, as its
            // children are never pushed.
            if (!getWindowInfo(h, &info)) continue;
            out.push_back(info);
            std::vector<HWND> kids = childWindows(h);
            // Children go in front of the waiting siblings, which gives depth-first order: a
            // window with children A and B, where A has child C, lists as window, A, C, B.
            stack.insert(stack.begin(), kids.begin(), kids.end());
        }
    }
    return out;
}

HWND findWindow(const std::wstring& className) {
    // With several windows of one class, the first in windows() order wins.
    for (const WindowInfo& w : windows())
        if (w.className == className) return w.hwnd;
    return nullptr;
}

int presentCount(HWND hwnd) {
    HeadlessDisplay* d = headless();
    return d ? d->presentCount(hwnd) : 0;
}

std::vector<RECT> takeChanged(HWND hwnd) {
    HeadlessDisplay* d = headless();
    return d ? d->takeChanged(hwnd) : std::vector<RECT>();
}

HCURSOR cursor() {
    HeadlessDisplay* d = headless();
    return d ? d->cursor() : nullptr;
}

bool renderToPng(HWND hwnd, const std::string& path) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (!composeWindow(hwnd, &pixels, &w, &h) || w <= 0 || h <= 0) return false;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Rows are copied singly because the composed pixels are packed at w per row, while the
    // surface's stride is cairo's choice and may be wider than w * 4 bytes.
    for (int y = 0; y < h; ++y)
        std::memcpy(data + static_cast<size_t>(y) * stride, &pixels[static_cast<size_t>(y) * w], static_cast<size_t>(w) * 4);
    cairo_surface_mark_dirty(s);
    bool ok = PngCodec::save(s, path);
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace Headless
}  // namespace Platform
}  // namespace Velmor
