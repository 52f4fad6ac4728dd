#pragma once
// The program's run while no trading window exists: the message loop runs with the report
// of the live market (PushRunReport) beside it, and Ctrl+C quits the way the program does
// (Application::quit: every push connection closed first, then the loop ends).
//
// Threading: UI thread; returns when the loop has ended.

#include <string>

namespace Velmor {

void followMarketUntilInterrupted(const std::string& coinKey);

}  // namespace Velmor
