#pragma once
// The program's run until the windows exist: follows the live market (PushRunReport) until
// Ctrl+C, then quits the way the program will, closing every push connection first
// (CloseAllSioClientsTask, at most 5 s each) and ending the message loop.
//
// Threading: UI thread; returns when the loop has ended.

#include <string>

namespace Velmor {

void followMarketUntilInterrupted(const std::string& coinKey);

}  // namespace Velmor
