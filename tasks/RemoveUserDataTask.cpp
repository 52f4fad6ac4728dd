#include "tasks/RemoveUserDataTask.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/FileUtil.h"
#include "core/StringUtil.h"
#include "tasks/CreateDataPathTask.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(RemoveUserDataTask);

namespace {

bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

}  // namespace

RemoveUserDataTask::RemoveUserDataTask(std::vector<std::string> fileNames)
    : everyFile_(false), fileNames_(std::move(fileNames)) {}

void RemoveUserDataTask::run() {
    const std::string data = CreateDataPathTask::dataFolder();
    const std::wstring folder = Util::utf8ToWide(data);
    if (!everyFile_) {
        // SQLite's side files go with their database: a journal left behind would be played
        // into the new file made under the same name.
        for (const std::string& name : fileNames_) {
            if (!isPlainFileName(name)) continue;
            for (const char* suffix : {"", "-journal", "-wal", "-shm"})
                std::remove((data + "/" + name + suffix).c_str());
        }
    } else if (Util::directoryExists(folder)) {
        std::vector<Util::FileEntry> files;
        Util::listFilesRecursive(folder.c_str(), files);
        const std::wstring own = Util::normalizeFolderPath(folder);
        for (const Util::FileEntry& f : files) {
            if (Util::normalizeFolderPath(f.folder) != own) continue;
            std::remove(Util::nativePath(f.folder + f.name).c_str());
        }
    }
    finish();
}

}  // namespace TASK
}  // namespace Velmor
