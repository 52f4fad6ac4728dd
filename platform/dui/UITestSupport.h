#pragma once
// What tests (and the window list of a debugging session) can ask of the window library:
// the notification log, counters of live objects, and the control tree as text.
//
// Threads: UI thread only.

#include "platform/dui/UIDefs.h"

#include <string>
#include <vector>

namespace Velmor {
namespace Dui {

struct NotifyRecord {
    std::wstring windowClass;
    std::wstring senderName;
    std::wstring senderClass;
    std::wstring type;
    WPARAM wParam;
    LPARAM lParam;
    int depth;  // 1 for a notification sent from outside any other, 2 inside one, …
};

// Every SendNotify while logging is on, in order.
void setNotifyLogging(bool on);
const std::vector<NotifyRecord>& notifyLog();
void clearNotifyLog();
// "type:sender" lines of the log, optionally only those of the given types.
std::vector<std::wstring> notifySummary(const std::vector<std::wstring>& types = {});

// Called by the paint manager.
void recordNotify(HWND hwnd, CControlUI* sender, LPCTSTR type, WPARAM wParam, LPARAM lParam, int depth);

struct LiveCounts {
    int managers;
    int controls;
    int notifiers;
    int filters;
    int accelerators;
    int timers;
};
LiveCounts liveCounts();

// The control tree of a window (or of a subtree) as indented text: class, name, position,
// visibility and, for some controls, their state.
std::wstring dumpTree(HWND hwnd);
std::wstring dumpTree(CControlUI* root);
// A control of a window by name.
CControlUI* findControl(HWND hwnd, LPCTSTR name);

}  // namespace Dui
}  // namespace Velmor
