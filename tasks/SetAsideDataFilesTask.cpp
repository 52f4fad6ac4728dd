#include "tasks/SetAsideDataFilesTask.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/ExchangeClock.h"
#include "tasks/CreateDataPathTask.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(SetAsideDataFilesTask);

namespace {

bool isPlainDataFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

bool entryExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// SQLite's side files of a database: a journal holds what the file lacks, and goes with it.
const char* const kSideSuffixes[] = {"-journal", "-wal", "-shm"};

}  // namespace

SetAsideDataFilesTask::SetAsideDataFilesTask(std::vector<std::string> fileNames, int64_t nowSeconds)
    : fileNames_(std::move(fileNames)), now_(nowSeconds) {}

std::string SetAsideDataFilesTask::copyName(const std::string& file, int64_t nowSeconds) {
    const Util::ExchangeDateTime t = Util::exchangeDateTime(nowSeconds);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04lld%02d%02d-%02d%02d%02d", static_cast<long long>(t.year), t.month, t.day,
                  t.hour, t.minute, t.second);
    return file + ".damaged-" + stamp;
}

void SetAsideDataFilesTask::run() {
    const std::string folder = CreateDataPathTask::dataFolder() + "/";
    for (const std::string& name : fileNames_) {
        if (!isPlainDataFileName(name) || !entryExists(folder + name)) continue;
        // A copy of the same second already there (a second damage within it) is kept too.
        std::string copy = copyName(name, now_);
        for (int n = 2; entryExists(folder + copy); ++n) copy = copyName(name, now_) + "-" + std::to_string(n);
        if (std::rename((folder + name).c_str(), (folder + copy).c_str()) != 0) {
            std::fprintf(stderr, "velmor: the damaged file %s%s could not be moved aside (%s); it stays as it is\n",
                         folder.c_str(), name.c_str(), std::strerror(errno));
            notMoved_.push_back(name);
            continue;
        }
        // A side file left behind would be played into the new file made under the name.
        for (const char* suffix : kSideSuffixes) {
            const std::string side = folder + name + suffix;
            if (entryExists(side) && std::rename(side.c_str(), (folder + copy + suffix).c_str()) != 0)
                std::remove(side.c_str());
        }
        copies_.push_back(Copy{name, copy});
    }
    finish();
}

}  // namespace TASK
}  // namespace Velmor
