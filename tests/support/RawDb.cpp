/*
 * Wraps one SQLite connection for the tests and reports failures through non-fatal gtest checks,
 * so a test runs on after a failed open or statement. The destructor closes the connection that
 * the constructor opened, and scalar() is built on rows().
 */
#include "tests/support/RawDb.h"

#include <gtest/gtest.h>

namespace Velmor {
namespace Testing {

RawDb::RawDb(const std::string& path) {
    EXPECT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &db_,
                                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr))
        << path;
}

RawDb::~RawDb() { sqlite3_close_v2(db_); }

void RawDb::exec(const std::string& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(SQLITE_OK, rc) << sql << ": " << (err ? err : "");
    // The message is allocated by SQLite and must be freed by it; null is accepted.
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
            // Text first, byte count second: the count is then that of the converted text, and it
            // keeps zero bytes inside a value.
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

// An empty text and a missing row both give "", while a NULL gives "<null>".
std::string RawDb::scalar(const std::string& sql) {
    auto r = rows(sql);
    return r.empty() || r[0].empty() ? std::string() : r[0][0];
}

}  // namespace Testing
}  // namespace Velmor
