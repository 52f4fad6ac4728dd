#pragma once
// What ShellExecuteW and ShellExecuteExW may open. Links reach the program from servers, so
// "open" takes only https addresses whose host is one of the deployment's site hosts (http
// on such a host is opened as https); a local file runs only when the program has declared
// it verified (the installer it downloaded over checked TLS and whose digest matched).
//
// Threads: any thread may change the policy; the calls themselves run on the UI thread.

#include <functional>
#include <string>
#include <vector>

namespace Velmor {
namespace Platform {

// The site hosts of the deployment table (lower case, no port).
void setAllowedShellHosts(const std::vector<std::string>& hosts);
// Declares a local file fit to run once. The path must be absolute (UTF-8, starting with
// "/"): a relative name is refused (false), and so is running one, so no file is ever
// looked up on PATH or in the current directory.
bool allowVerifiedFile(const std::string& path);
bool isAbsoluteFilePath(const std::string& path);

// Runs argv detached (default: xdg-open found on PATH for links, a local file by its
// absolute path without a PATH search; the child reaped by a helper thread). Tests replace
// it to record instead of launching.
typedef std::function<bool(const std::vector<std::string>& argv)> ShellLauncher;
void setShellLauncher(ShellLauncher launcher);

struct ShellRecord {
    std::string verb;
    std::string target;  // what was asked
    std::string opened;  // what was launched; empty when refused
    int show;
};
// Told of every call once it was decided; none by default (the program keeps no record of
// them; the test support records them). Any thread.
using ShellObserver = std::function<void(const ShellRecord&)>;
void setShellObserver(ShellObserver observer);

// The URL check alone: the https form to open, or empty when refused.
std::string checkedShellUrl(const std::string& url);

}  // namespace Platform
}  // namespace Velmor
