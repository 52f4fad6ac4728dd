#pragma once
// Shared helpers of the store tests: a clean data folder inside the test's VELMOR_HOME and
// direct access to database files to check what was really written.

#include <string>
#include <vector>

#include "tests/support/RawDb.h"

namespace Velmor {
namespace StoreTest {

// VELMOR_HOME + "/data".
std::string dataFolder();
// A path inside the data folder.
std::string dataFile(const std::string& name);
// Deletes every file of the data folder and makes sure the folder exists.
void resetDataFolder();

// Values that must survive a write and a reopen byte for byte.
const std::vector<std::string>& awkwardTexts();

// A second, independent connection used to look at a file the way a later run would.
using Testing::RawDb;

// Runs fn in a child process that ends with _exit(0) straight after, without destructors
// or closes: what the child wrote is what a crash at that point would leave behind.
// Returns the child's exit status (0 on success).
int runInCrashingChild(void (*fn)(void*), void* arg);

}  // namespace StoreTest
}  // namespace Velmor
