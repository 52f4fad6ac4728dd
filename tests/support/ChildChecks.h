#pragma once
// What a test's child process found, reported on stderr for the parent's EXPECT_EXIT to
// match ("checks: all passed"). A child checks and ends; it never returns to the test.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Velmor {
namespace Testing {

struct ChildChecks {
    std::string failures;
    void expect(bool ok, const std::string& what) {
        if (!ok) failures += what + "; ";
    }
    // Ends through std::exit, which runs the exit registry as the program's exit does.
    [[noreturn]] void done() {
        report();
        std::exit(0);
    }
    // Ends at once, without static destructors (requests may still be on their way).
    [[noreturn]] void doneAbruptly() {
        report();
        std::_Exit(0);
    }

private:
    void report() {
        std::fprintf(stderr, "checks: %s\n", failures.empty() ? "all passed" : failures.c_str());
        std::fflush(stderr);
    }
};

}  // namespace Testing
}  // namespace Velmor
