#pragma once
// What the network task tests share: the UI loop run until something was delivered, files,
// and the loopback exchange's files, scripts and request log.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/PumpLoop.h"

namespace Velmor {
namespace Testing {

// Runs what is posted now (the task manager lets go of ended tasks a turn after they end).
void drainLoop();

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
// Names in a folder that start with `prefix`.
std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix);
// A fresh folder under the suite's application folder.
std::string freshFolder(const std::string& name);

// "https://localhost:<port>/<path>" of the sim.
std::string simUrl(const std::string& path, const std::string& host = "localhost");
void serveFile(const std::string& path, const std::string& bytes);
// Queues a scripted answer for a path (JSON fields of the script, without "path").
void script(const std::string& path, const std::string& fieldsJson);
void resetSim();
// Paths, Cookie headers and bodies of the requests the sim got, oldest first.
struct SeenRequest {
    std::string method, path, cookie, referer, body;
};
std::vector<SeenRequest> seenRequests();

}  // namespace Testing
}  // namespace Velmor
