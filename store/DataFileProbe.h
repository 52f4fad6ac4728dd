#pragma once
// Whether another program holds a database file of the data folder right now (a backup or
// sync tool, the sqlite3 shell in a transaction), asked without waiting. The start-up asks
// it before loading, so that it can wait for such a file on the loop's clock, say which file
// it waits for, and go on without it, instead of blocking in SQLite's busy wait.
//
// Threading: any thread; it opens a connection of its own and closes it before returning.

#include <string>

namespace Velmor {
namespace DB {

// True when the file is a database another connection keeps this program from reading, or
// from writing (a writer's lock, or a reader's open transaction), at this moment. A missing file, a folder or anything else that is
// not a regular file, or one that is not a database, is not "in use": its load says what is
// wrong with it. Nothing in the file changes.
bool dataFileInUse(const std::string& path);

}  // namespace DB
}  // namespace Velmor
