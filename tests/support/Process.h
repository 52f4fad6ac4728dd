#pragma once
// Running helper programs (openssl, node) from tests and benchmarks, without a shell.

#include <string>
#include <vector>

namespace Velmor {
namespace Testing {

// Runs argv[0] (looked up on PATH) with the given arguments, standard input from /dev/null,
// standard error appended to errorLog, and standard output collected into *output (or
// discarded when output is null). None of the caller's other descriptors reach the program.
// Returns the exit status, or -1 when it could not be started or was killed by a signal.
int runProgram(const std::vector<std::string>& argv, const std::string& errorLog, std::string* output = nullptr);

}  // namespace Testing
}  // namespace Velmor
