/*
 * Builds the paths of the local databases and names their contents for display.
 */
#include "store/StorePaths.h"

#include "core/FileUtil.h"

namespace Velmor {
namespace DB {

std::string dataFolderPath() { return Util::nativePath(Util::getAppDataDirectory() + L"/data"); }

std::string storeFilePath(const std::string& fileName) { return dataFolderPath() + "/" + fileName; }

// Matches the bare file name exactly, so a full path from storeFilePath gives the empty text.
std::wstring whatDataFileHolds(const std::string& fileName) {
    if (fileName == "default.db") return L"记住的登录";
    if (fileName == "property.db") return L"设置";
    if (fileName == "config.db") return L"图表模板";
    if (fileName == "myPA.db") return L"价格预警";
    if (fileName == "version.db") return L"数据版本";
    return L"";
}

}  // namespace DB
}  // namespace Velmor
