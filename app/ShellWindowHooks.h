#pragma once
// Where the layers below the shell open the shell's windows: an account whose session expired
// opens the login window (over the main window), and the futures lever-rate and margin-mode
// switches' refusals appear in the message window (InfoShowingWnd). Made once the data layer
// exists (it gives the account manager its opener); its destructor takes both back, so that
// nothing opens a shell window after it is gone.
//
// Owned by the program's shell wiring; a test of these windows makes its own.
// Threading: UI thread only.

namespace Velmor {

class ShellWindowHooks {
public:
    ShellWindowHooks();
    ~ShellWindowHooks();
    ShellWindowHooks(const ShellWindowHooks&) = delete;
    ShellWindowHooks& operator=(const ShellWindowHooks&) = delete;
};

}  // namespace Velmor
