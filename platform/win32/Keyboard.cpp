// Key state as of the last retrieved message, and key translation.

#include "platform/win32/Keyboard.h"

#include "platform/win32/ThreadQueue.h"
#include "platform/win32/WindowTable.h"

#include <array>
#include <deque>
#include <functional>
#include <utility>

namespace Velmor {
namespace Platform {
namespace detail {

// Characters the display back end reported with key presses, in injection order (its
// keyboard layout wins over the built-in US map). Each press is matched when its key-down
// is retrieved, so a press injected together with its release still keeps its character.
std::deque<std::pair<UINT, wchar_t>>& pendingKeyChars() {
    static std::deque<std::pair<UINT, wchar_t>> q;
    return q;
}
namespace {
UINT g_lastKeyVk = 0;
// The character each key name's last retrieved press types (TranslateMessage's, and what a
// window filtering the key or its release asks for).
std::array<wchar_t, 256> g_pressChar{};

wchar_t usChar(UINT vk, bool shift) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<wchar_t>(shift ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') {
        static const wchar_t shifted[] = L")!@#$%^&*(";
        return shift ? shifted[vk - '0'] : static_cast<wchar_t>(vk);
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<wchar_t>('0' + (vk - VK_NUMPAD0));
    switch (vk) {
        case VK_SPACE: return L' ';
        case VK_RETURN: return L'\r';
        case VK_BACK: return L'\b';
        case VK_TAB: return L'\t';
        case VK_ESCAPE: return 0x1B;
        case VK_DECIMAL: return L'.';
        case VK_MULTIPLY: return L'*';
        case VK_ADD: return L'+';
        case VK_SUBTRACT: return L'-';
        case VK_DIVIDE: return L'/';
        case VK_OEM_PERIOD: return shift ? L'>' : L'.';
        case VK_OEM_COMMA: return shift ? L'<' : L',';
        case VK_OEM_MINUS: return shift ? L'_' : L'-';
        case VK_OEM_PLUS: return shift ? L'+' : L'=';
        case VK_OEM_1: return shift ? L':' : L';';
        case VK_OEM_2: return shift ? L'?' : L'/';
        default: return 0;
    }
}

// A press's character: the one the display back end reported with it, else the built-in US
// map's, Ctrl with a letter giving its control character as Windows does.
wchar_t charOfPress(UINT vk, wchar_t reported, const WindowState& st) {
    if (reported) return reported;
    if ((st.keys[VK_CONTROL] & 0x80) && vk >= 'A' && vk <= 'Z') return static_cast<wchar_t>(vk - 'A' + 1);
    return usChar(vk, (st.keys[VK_SHIFT] & 0x80) != 0);
}
}  // namespace

void markInput(std::function<void()> change) { ThreadQueue::current().postInputMark(std::move(change)); }

void markHeldKeys() {
    std::array<BYTE, 256> held;
    const WindowState& now = state();
    for (int i = 0; i < 256; ++i) held[static_cast<size_t>(i)] = static_cast<BYTE>(now.physical[i] & 0x80);
    markInput([held] {
        WindowState& st = state();
        // The toggle bit stays: only presses seen toggle it.
        for (int i = 0; i < 256; ++i) st.keys[i] = static_cast<BYTE>((st.keys[i] & 1) | held[static_cast<size_t>(i)]);
    });
}

void onRetrieved(const MSG* msg) {
    WindowState& st = state();
    switch (msg->message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            BYTE& k = st.keys[msg->wParam & 0xFF];
            if (!(k & 0x80)) k ^= 1;  // a fresh press toggles
            k |= 0x80;
            auto& q = pendingKeyChars();
            g_lastKeyVk = static_cast<UINT>(msg->wParam & 0xFF);
            wchar_t reported = 0;
            while (!q.empty()) {
                auto front = q.front();
                q.pop_front();
                if (front.first == g_lastKeyVk) {
                    reported = front.second;
                    break;
                }
            }
            g_pressChar[g_lastKeyVk] = charOfPress(g_lastKeyVk, reported, st);
            break;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP:
            st.keys[msg->wParam & 0xFF] &= static_cast<BYTE>(~0x80);
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK: {
            auto set = [&](int vk, bool down) {
                st.keys[vk] = static_cast<BYTE>(down ? (st.keys[vk] | 0x80) : (st.keys[vk] & ~0x80));
            };
            set(VK_LBUTTON, msg->wParam & MK_LBUTTON);
            set(VK_RBUTTON, msg->wParam & MK_RBUTTON);
            break;
        }
        default:
            break;
    }
}

}  // namespace detail

wchar_t typedChar(UINT vk) { return detail::g_pressChar[vk & 0xFF]; }

}  // namespace Platform
}  // namespace Velmor

using namespace Velmor::Platform::detail;

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    const UINT vk = static_cast<UINT>(msg->wParam & 0xFF);
    // The press retrieved last has its character already; a key message made up by the
    // program gets the US map's.
    const wchar_t ch = vk == g_lastKeyVk ? g_pressChar[vk] : charOfPress(vk, 0, state());
    if (!ch) return TRUE;
    MSG c{msg->hwnd, msg->message == WM_KEYDOWN ? static_cast<UINT>(WM_CHAR) : static_cast<UINT>(WM_SYSCHAR),
          static_cast<WPARAM>(ch), msg->lParam, msg->time, msg->pt};
    ThreadQueue::current().postInputFront(c);
    return TRUE;
}

short GetKeyState(int vk) {
    BYTE k = state().keys[vk & 0xFF];
    return static_cast<short>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

BOOL ImmDisableIME(DWORD) { return TRUE; }
