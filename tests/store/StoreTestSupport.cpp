/*
 * Finds and empties the tests' data folder, supplies awkward strings, and runs a function in a
 * forked child to leave files as a sudden end would.
 */
#include "tests/store/StoreTestSupport.h"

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
    // With an error code passed in, neither filesystem call throws, and a failure here goes
    // unreported.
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

int runInCrashingChild(void (*fn)(void*), void* arg) {
    const pid_t pid = fork();
    if (pid == 0) {
        fn(arg);
        _exit(0);
    }
    // Starting from -1, a failed waitpid leaves a value that WIFEXITED rejects, so the result is
    // -1, as for a child killed by a signal.
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace StoreTest
}  // namespace Velmor
