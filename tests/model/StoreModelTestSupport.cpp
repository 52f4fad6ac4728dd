#include "tests/model/StoreModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "store/StorePaths.h"

namespace Velmor {
namespace StoreModelTest {

namespace {
// A run by hand must never touch the user's own data folder.
const bool homeSet = [] {
    if (!std::getenv("VELMOR_HOME")) {
        char tmpl[] = "/tmp/velmor-model-test-XXXXXX";
        if (mkdtemp(tmpl)) setenv("VELMOR_HOME", tmpl, 1);
    }
    return true;
}();
}  // namespace

void resetDataFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(DB::dataFolderPath(), ec);
    fs::create_directories(DB::dataFolderPath(), ec);
}

std::string dataFile(const std::string& name) { return DB::storeFilePath(name); }

std::vector<std::vector<std::string>> fileRows(const std::string& file, const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    if (!std::filesystem::exists(dataFile(file))) return out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dataFile(file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                row.push_back(t ? std::string(reinterpret_cast<const char*>(t),
                                              static_cast<size_t>(sqlite3_column_bytes(st, i)))
                                : std::string("<null>"));
            }
            out.push_back(std::move(row));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

void fileExec(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dataFile(file).c_str(), &db));
    char* err = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err)) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

}  // namespace StoreModelTest
}  // namespace Velmor
