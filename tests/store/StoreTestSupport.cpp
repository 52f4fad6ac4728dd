#include "tests/store/StoreTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace Velmor {
namespace StoreTest {

std::string dataFolder() {
    const char* home = std::getenv("VELMOR_HOME");
    return std::string(home ? home : "/tmp") + "/data";
}

std::string dataFile(const std::string& name) { return dataFolder() + "/" + name; }

void resetDataFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(dataFolder(), ec);
    fs::create_directories(dataFolder(), ec);
}

const std::vector<std::string>& awkwardTexts() {
    static const std::vector<std::string> texts = {
        "it's",
        "'; DROP TABLE t_rawAccount; --",
        "back\\slash\\",
        "semi;colon;",
        "\"double\" quotes",
        "用户名测试",
        "emoji \xF0\x9F\x9A\x80\xF0\x9F\x92\xB0",
        "tab\tnew\nline",
        "%s %d %n",
        "",
    };
    return texts;
}

RawDb::RawDb(const std::string& path) {
    EXPECT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &db_,
                                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr));
}

RawDb::~RawDb() { sqlite3_close_v2(db_); }

void RawDb::exec(const std::string& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(SQLITE_OK, rc) << sql << ": " << (err ? err : "");
    sqlite3_free(err);
}

std::vector<std::vector<std::string>> RawDb::rows(const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
        return out;
    }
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
    sqlite3_finalize(st);
    return out;
}

std::string RawDb::scalar(const std::string& sql) {
    auto r = rows(sql);
    return r.empty() || r[0].empty() ? std::string() : r[0][0];
}

int runInCrashingChild(void (*fn)(void*), void* arg) {
    const pid_t pid = fork();
    if (pid == 0) {
        fn(arg);
        _exit(0);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace StoreTest
}  // namespace Velmor
