/*
 * Keeps one entry per owner, keyed by its address, with the file, the number of changes waiting
 * and whether a lock was the cause. set() replaces or drops an entry and tells the listeners only
 * if something changed. text() and textFor() add up the entries by file, and describe() turns the
 * sums into one line.
 */
#include "store/PendingSaves.h"

#include "core/NoDestructor.h"
#include "store/StorePaths.h"

namespace Velmor {
namespace DB {

PendingSaves& PendingSaves::instance() {
    // Never destroyed: owners made as statics may still report while the process ends.
    static OS::NoDestructor<PendingSaves> saves;
    return *saves;
}

void PendingSaves::set(const void* owner, const std::string& file, int count, bool locked) {
    const auto it = owners_.find(owner);
    if (count <= 0) {
        // An owner that had nothing waiting and still has nothing causes no notification.
        if (it == owners_.end()) return;
        owners_.erase(it);
    } else {
        Entry next{file, count, locked};
        // The same report again stays silent, so a retry that got nowhere does not wake the
        // listeners.
        if (it != owners_.end() && it->second.file == file && it->second.count == count &&
            it->second.locked == locked)
            return;
        owners_[owner] = next;
    }
    changed.notify(*this);
}

int PendingSaves::count(const std::string& file) const {
    int n = 0;
    for (const auto& o : owners_)
        if (o.second.file == file) n += o.second.count;
    return n;
}

int PendingSaves::total() const {
    int n = 0;
    for (const auto& o : owners_) n += o.second.count;
    return n;
}

std::wstring PendingSaves::describe(const std::map<std::string, Entry>& files) const {
    if (files.empty()) return std::wstring();
    std::wstring names;
    int count = 0;
    bool allLocked = true;
    for (const auto& f : files) {
        names += names.empty() ? L"" : L"、";
        // Widens byte by byte, which suits ASCII file names only.
        names += std::wstring(f.first.begin(), f.first.end());
        const std::wstring what = whatDataFileHolds(f.first);
        if (!what.empty()) names += L"（" + what + L"）";
        count += f.second.count;
        // One file refused for another reason switches the whole line to the second wording.
        allLocked = allLocked && f.second.locked;
    }
    const std::wstring waiting = std::to_wstring(count) + L" 项更改尚未保存";
    return allLocked ? names + L"正被其他程序使用，" + waiting + L"，文件空闲后自动保存"
                     : names + L"无法写入，" + waiting + L"，将继续尝试";
}

std::wstring PendingSaves::text() const {
    std::map<std::string, Entry> files;
    for (const auto& o : owners_) {
        Entry& f = files[o.second.file];
        // A sum of 0 marks a fresh entry, since set() stores no count below 1. The first owner's
        // flag is taken as it is and later ones are ANDed to it: 2 locked changes and 1 refused
        // otherwise give a count of 3 and locked false.
        f.locked = f.count == 0 ? o.second.locked : f.locked && o.second.locked;
        f.count += o.second.count;
    }
    return describe(files);
}

std::wstring PendingSaves::textFor(const std::string& file) const {
    std::map<std::string, Entry> files;
    for (const auto& o : owners_) {
        if (o.second.file != file) continue;
        Entry& f = files[file];
        f.locked = f.count == 0 ? o.second.locked : f.locked && o.second.locked;
        f.count += o.second.count;
    }
    return describe(files);
}

}  // namespace DB
}  // namespace Velmor
