#pragma once
// The five local databases with 10,000 rows in every table, made with SQL's own row generator
// in the data folder of the application folder ($VELMOR_HOME), for the start-up benchmarks.
// Header only: its user links the store and SQLite.

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "store/StorePaths.h"

namespace Velmor {
namespace Bench {

constexpr int kRows = 10000;

inline void exec(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(DB::storeFilePath(file).c_str(), &db);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Fills the five files once, with SQL's own row generator.
inline void fillFiles() {
    std::filesystem::create_directories(DB::dataFolderPath());
    const std::string n = std::to_string(kRows);
    const std::string series = "with recursive s(i) as (select 1 union all select i+1 from s where i<" + n + ") ";
    exec("version.db", "CREATE TABLE t_rawVersion ( id TEXT,name TEXT PRIMARY KEY,version INTEGER);" +
                           series + "insert into t_rawVersion select 't'||i, 't'||i, 1 from s;");
    exec("default.db",
         "CREATE TABLE t_rawAccount ( id TEXT,name TEXT PRIMARY KEY,exchange_name TEXT,login_name TEXT,"
         "login_count INTEGER,last_login_time INTEGER);" +
             series + "insert into t_rawAccount select 'cn.'||i, 'cn.'||i, 'cn', 'user'||i, i % 7, "
                      "1700000000 + (i * 7919) % 100000 from s;");
    exec("property.db", "CREATE TABLE t_rawKeyValue ( id TEXT,name TEXT,value TEXT);" + series +
                            "insert into t_rawKeyValue select 'k'||i, 'k'||i, 'value '||i from s;");
    exec("myPA.db",
         "CREATE TABLE t_priceAlert ( id Integer, symbol Text , compare Integer, sound Integer, flash "
         "Integer, price REAL, status Integer, price_unit Integer DEFAULT(2));" +
             series + "insert into t_priceAlert select i, case i % 4 when 0 then 'cn.BTC' when 1 then "
                      "'cn.LTC' when 2 then 'com.BTC' else 'com.LTC' end, i % 2, 1, 1, "
                      "1000 + (i * 7919) % 9000 + 0.25, 0, 1 from s;");
    exec("config.db",
         "create table appkey(dataindex integer primary key,key varchar(128),keysub varchar(128),keyvalue "
         "text);" +
             series + "insert into appkey(key,keysub,keyvalue) select 'TEMPLATE_CONFIG_'||i, '', "
                      "printf('%.200c', 'x') from s;");
}

}  // namespace Bench
}  // namespace Velmor
