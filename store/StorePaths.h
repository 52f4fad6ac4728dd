#pragma once
// Where the local databases live: the "data" folder of the application folder.

#include <string>

namespace Velmor {
namespace DB {

// The data folder, without a trailing separator.
std::string dataFolderPath();
// The full path of a database file of the data folder, e.g. storeFilePath("myPA.db").
std::string storeFilePath(const std::string& fileName);
// What the trader keeps in a data file, as the windows say it ("myPA.db": 价格预警); empty
// for a file the program does not know.
std::wstring whatDataFileHolds(const std::string& fileName);

}  // namespace DB
}  // namespace Velmor
