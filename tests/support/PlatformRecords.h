#pragma once
// What the platform's message boxes and shell calls did, recorded for the tests: the program
// itself keeps no record of them. Recording starts with the test program (a test that reads
// or clears a record links this).
//
// Threading: boxes on the UI thread; shell calls are recorded from any thread, read on the
// test's thread.

#include <vector>

#include "platform/system/ShellPolicy.h"
#include "platform/win32/Modal.h"

namespace Velmor {
namespace Testing {

const std::vector<Platform::MessageBoxRecord>& messageBoxLog();
void clearMessageBoxLog();
const std::vector<Platform::ShellRecord>& shellLog();
void clearShellLog();

}  // namespace Testing
}  // namespace Velmor
