#include "tests/model/StoreModelTestSupport.h"

#include <filesystem>

#include "store/StorePaths.h"
#include "tests/support/RawDb.h"

namespace Velmor {
namespace StoreModelTest {

void resetDataFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(DB::dataFolderPath(), ec);
    fs::create_directories(DB::dataFolderPath(), ec);
}

std::string dataFile(const std::string& name) { return DB::storeFilePath(name); }

std::vector<std::vector<std::string>> fileRows(const std::string& file, const std::string& sql) {
    // Looking must not make the file: the program treats a missing file as a first start.
    if (!std::filesystem::exists(dataFile(file))) return {};
    return Testing::RawDb(dataFile(file)).rows(sql);
}

void fileExec(const std::string& file, const std::string& sql) { Testing::RawDb(dataFile(file)).exec(sql); }

}  // namespace StoreModelTest
}  // namespace Velmor
