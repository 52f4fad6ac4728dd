#include "store/StorePaths.h"

#include "core/FileUtil.h"

namespace Velmor {
namespace DB {

std::string dataFolderPath() { return Util::nativePath(Util::getAppDataDirectory() + L"/data"); }

std::string storeFilePath(const std::string& fileName) { return dataFolderPath() + "/" + fileName; }

}  // namespace DB
}  // namespace Velmor
