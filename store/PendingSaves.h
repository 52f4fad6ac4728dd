#pragma once
// What the local data files have not taken yet, for the trader to see: a save a data file
// refused (another program holds it, such as a backup or sync tool or the sqlite3 shell in a
// transaction; or the file cannot be written at all) is kept by the part of the program that
// made it and tried again until the file takes it (SaveRetry). Meanwhile the change must not
// pass for saved: the main frame's title band shows text() while anything waits.
//
// Each owner of such saves (the price alerts, the remembered logins, the settings, the chart
// templates) says how many of its changes wait; an owner that goes takes its count with it.
//
// Threading: UI thread only.

#include <map>
#include <string>

#include "core/ListenerList.h"

namespace Velmor {
namespace DB {

class PendingSaves {
public:
    // The one register every owner reports to.
    static PendingSaves& instance();

    // `owner` has `count` changes of `file` ("myPA.db") that the file has not taken;
    // `locked`: the last try met another program's lock (else the file refused otherwise).
    // A count of 0 forgets the owner.
    void set(const void* owner, const std::string& file, int count, bool locked);
    // Changes of the file that wait, over every owner.
    int count(const std::string& file) const;
    int total() const;
    // "myPA.db（价格预警）正被其他程序使用，2 项更改尚未保存，文件空闲后自动保存" ("…无法写入，
    // 2 项更改尚未保存，将继续尝试" when a file refused otherwise); empty while nothing waits.
    std::wstring text() const;
    // The line for one file alone, in the same words; empty while nothing of it waits.
    std::wstring textFor(const std::string& file) const;

    // Each change of what waits.
    OS::ListenerList<void(const PendingSaves&)> changed;

    PendingSaves() = default;
    PendingSaves(const PendingSaves&) = delete;
    PendingSaves& operator=(const PendingSaves&) = delete;

private:
    struct Entry {
        std::string file;
        int count = 0;
        bool locked = false;
    };
    std::wstring describe(const std::map<std::string, Entry>& files) const;

    std::map<const void*, Entry> owners_;
};

}  // namespace DB
}  // namespace Velmor
