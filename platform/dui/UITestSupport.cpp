/*
 * Gives tests a view of the window library through text and counters. recordNotify appends to one
 * process-wide log while logging is on, and notifySummary reduces that log to short lines. The
 * tree dump recurses through the controls, asking GetInterface what each one is, while liveCounts
 * walks the native windows. The functions taking a window first look up its paint manager and
 * return an empty result if there is none.
 */
#include "platform/dui/UITestSupport.h"

#include "platform/dui/ContainerUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/UIAttribute.h"
#include "platform/win32/WindowHost.h"

#include <algorithm>
#include <sstream>

namespace Velmor {
namespace Dui {

namespace {
// Switching logging off stops new records but keeps the old ones until clearNotifyLog.
bool g_logging = false;
std::vector<NotifyRecord>& log() {
    static std::vector<NotifyRecord> l;
    return l;
}

// Writes one line for c, then its children two spaces deeper. GetInterface serves as the type
// test: it returns an untyped pointer that is cast straight to the class asked for, so a control
// answering to "Option" must really be a COptionUI.
void dump(CControlUI* c, int depth, std::wostringstream& out) {
    const RECT& rc = c->GetPos();
    out << std::wstring(static_cast<size_t>(depth) * 2, L' ') << c->GetClass();
    if (!c->GetName().empty()) out << L" name=" << c->GetName();
    out << L" pos=" << rc.left << L',' << rc.top << L',' << rc.right << L',' << rc.bottom;
    if (!c->IsVisible()) out << L" hidden";
    if (!c->IsEnabled()) out << L" disabled";
    if (c->IsFocused()) out << L" focused";
    if (auto* option = static_cast<COptionUI*>(c->GetInterface(L"Option"))) {
        if (option->IsSelected()) out << L" selected";
    }
    auto* edit = static_cast<CEditUI*>(c->GetInterface(L"Edit"));
    if (edit && edit->IsPasswordMode()) {
        // Password text never leaves the control.
        if (!c->GetText().empty()) out << L" text=(hidden)";
    } else if (!c->GetText().empty()) {
        out << L" text=\"" << c->GetText() << L'"';
    }
    if (auto* list = static_cast<CListUI*>(c->GetInterface(L"List"))) out << L" cursel=" << list->GetCurSel();
    out << L'\n';
    if (auto* container = static_cast<CContainerUI*>(c->GetInterface(L"Container"))) {
        for (int i = 0; i < container->GetCount(); ++i) {
            // A list's count is its rows; walk its header and body instead.
            if (c->GetInterface(L"List")) break;
            dump(container->GetItemAt(i), depth + 1, out);
        }
        // The header and body are dumped as controls in their own right, one level below the list.
        if (auto* list = static_cast<CListUI*>(c->GetInterface(L"List"))) {
            dump(list->GetHeader(), depth + 1, out);
            dump(list->GetList(), depth + 1, out);
        }
    }
}
}  // namespace

void setNotifyLogging(bool on) { g_logging = on; }
const std::vector<NotifyRecord>& notifyLog() { return log(); }
void clearNotifyLog() { log().clear(); }

// Lines keep the order of the log, for example "click:closebtn". An empty types list lets every
// record through.
std::vector<std::wstring> notifySummary(const std::vector<std::wstring>& types) {
    std::vector<std::wstring> lines;
    for (const NotifyRecord& r : log()) {
        if (!types.empty() && std::find(types.begin(), types.end(), r.type) == types.end()) continue;
        lines.push_back(r.type + L":" + r.senderName);
    }
    return lines;
}

// The names are stored as strings of the record's own, so an entry stays readable after its window
// or sender is gone. wParam and lParam are kept as raw numbers and must not be followed as
// pointers later.
void recordNotify(HWND hwnd, CControlUI* sender, LPCTSTR type, WPARAM wParam, LPARAM lParam, int depth) {
    if (!g_logging) return;
    NotifyRecord r;
    // Zero-filled so that a null window, or a failed class name lookup, gives an empty name.
    wchar_t cls[256] = {0};
    if (hwnd) ::GetClassNameW(hwnd, cls, 256);
    r.windowClass = cls;
    r.senderName = sender ? sender->GetName() : L"";
    r.senderClass = sender ? sender->GetClass() : L"";
    r.type = type ? type : L"";
    r.wParam = wParam;
    r.lParam = lParam;
    r.depth = depth;
    log().push_back(std::move(r));
}

LiveCounts liveCounts() {
    // The initializers follow the field order of LiveCounts. Managers and controls come from
    // static counters, and the four zeros are summed during the walk below.
    LiveCounts c{CPaintManagerUI::LiveManagerCount(), CControlUI::LiveCount(), 0, 0, 0, 0};
    for (HWND h : Velmor::Platform::topLevelWindows()) {
        std::vector<HWND> stack{h};
        while (!stack.empty()) {
            HWND w = stack.back();
            stack.pop_back();
            if (CPaintManagerUI* pm = CPaintManagerUI::FromWindow(w)) {
                c.notifiers += pm->GetNotifierCount();
                c.filters += pm->GetMessageFilterCount();
                c.accelerators += pm->GetTranslateAcceleratorCount();
                c.timers += pm->GetTimerCount();
            }
            // Children are pushed even when w has no paint manager, since a window further down
            // may have one.
            for (HWND child : Velmor::Platform::childWindows(w)) stack.push_back(child);
        }
    }
    return c;
}

std::wstring dumpTree(CControlUI* root) {
    std::wostringstream out;
    if (root) dump(root, 0, out);
    return out.str();
}

std::wstring dumpTree(HWND hwnd) {
    CPaintManagerUI* pm = CPaintManagerUI::FromWindow(hwnd);
    return pm ? dumpTree(pm->GetRoot()) : std::wstring();
}

CControlUI* findControl(HWND hwnd, LPCTSTR name) {
    CPaintManagerUI* pm = CPaintManagerUI::FromWindow(hwnd);
    return pm ? pm->FindControl(name) : nullptr;
}

}  // namespace Dui
}  // namespace Velmor
