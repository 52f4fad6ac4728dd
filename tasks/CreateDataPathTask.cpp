/*
 * Prepares the folders on disk, then points the key store at its file inside the data folder, all
 * within one run step. A folder that cannot be made is reported on stderr but does not stop the
 * task.
 */
#include "tasks/CreateDataPathTask.h"

#include <cstdio>
#include <memory>

#include "core/FileUtil.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "store/AppKeyStore.h"
#include "store/StorePaths.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(CreateDataPathTask);

void CreateDataPathTask::createDataPath() { OS::TaskManager::getInstance()->addTask(std::make_shared<CreateDataPathTask>()); }

std::string CreateDataPathTask::dataFolder() { return DB::dataFolderPath(); }

void CreateDataPathTask::run() {
    Util::createDirectories(Util::getAppDataDirectory());
    const std::string data = dataFolder();
    const std::wstring wideData = Util::utf8ToWide(data);
    // createDirectories is tried only when the folder is missing, so the message means a real
    // failure, not a folder that was there before.
    if (!Util::directoryExists(wideData) && !Util::createDirectories(wideData))
        // The databases will fail to open and say so; this says why.
        std::fprintf(stderr, "velmor: cannot create the data folder %s\n", data.c_str());
    // Reached after a failed creation too: the store gets its path and the task finishes either
    // way.
    DB::AppKeyStore::getInstance()->setDataPath(data + "/" + DB::AppKeyStore::kFileName);
    finish();
}

}  // namespace TASK
}  // namespace Velmor
