#pragma once
// Helpers of the tests of the store classes that live with the model: a clean data folder
// in the test's own application folder, and a look at database files from outside.

#include <string>
#include <vector>

namespace Velmor {
namespace StoreModelTest {

// Empties the data folder (creating it when missing).
void resetDataFolder();
std::string dataFile(const std::string& name);
// Rows of a query on a database file of the data folder, columns as text ("<null>" for
// NULL); no rows when the file does not exist.
std::vector<std::vector<std::string>> fileRows(const std::string& file, const std::string& sql);
// Runs statements on a database file of the data folder.
void fileExec(const std::string& file, const std::string& sql);

}  // namespace StoreModelTest
}  // namespace Velmor
