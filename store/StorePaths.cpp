#include "store/StorePaths.h"

#include <cstdlib>

namespace Velmor {
namespace DB {

std::string dataFolderPath() {
    std::string app;
    if (const char* home = std::getenv("VELMOR_HOME"); home && *home) {
        app = home;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        app = std::string(xdg) + "/Velmor";
    } else {
        const char* user = std::getenv("HOME");
        app = std::string(user ? user : ".") + "/.local/share/Velmor";
    }
    return app + "/data";
}

std::string storeFilePath(const std::string& fileName) { return dataFolderPath() + "/" + fileName; }

}  // namespace DB
}  // namespace Velmor
