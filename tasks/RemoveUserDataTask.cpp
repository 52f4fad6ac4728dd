/*
 * Empties the top level of the data folder in one pass and then ends the task, whether or not
 * there was anything to delete.
 */
#include "tasks/RemoveUserDataTask.h"

#include <cstdio>
#include <vector>

#include "core/FileUtil.h"
#include "core/StringUtil.h"
#include "tasks/CreateDataPathTask.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(RemoveUserDataTask);

void RemoveUserDataTask::run() {
    const std::string data = CreateDataPathTask::dataFolder();
    const std::wstring folder = Util::utf8ToWide(data);
    if (Util::directoryExists(folder)) {
        std::vector<Util::FileEntry> files;
        Util::listFilesRecursive(folder.c_str(), files);
        const std::wstring own = Util::normalizeFolderPath(folder);
        for (const Util::FileEntry& f : files) {
            // The listing also descends into subfolders; comparing normalized paths keeps only
            // files whose folder is the data folder itself.
            if (Util::normalizeFolderPath(f.folder) != own) continue;
            std::remove(Util::nativePath(f.folder + f.name).c_str());
        }
    }
    finish();
}

}  // namespace TASK
}  // namespace Velmor
