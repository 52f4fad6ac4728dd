#pragma once
// The program laid out in a folder as scripts/run lays it out, for the suites that start it
// as a child process against the loopback exchange.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "tests/support/NetTestSupport.h"
#include "tests/support/SimEnvironment.h"

namespace Velmor {
namespace Testing {

// The program beside its own root.pem (the loopback exchange's CA), skin and sites.conf, as
// scripts/run lays it out. A hard link keeps /proc/self/exe in this folder. `port` is how the
// site table writes the exchange's port; its number by default.
inline std::string layOutProgram(const std::string& folder, std::string port = std::string()) {
    const std::string program = folder + "/velmor";
    const std::string built = VELMOR_PROGRAM;
    const std::string builtFolder = built.substr(0, built.rfind('/'));
    if (::link(built.c_str(), program.c_str()) != 0) ADD_FAILURE() << "cannot link the program into " << folder;
    ::link((builtFolder + "/skin.zip").c_str(), (folder + "/skin.zip").c_str());
    writeFile(folder + "/root.pem", readFile(SimEnvironment::sim().caFile()));
    if (port.empty()) port = std::to_string(SimEnvironment::sim().port());
    writeFile(folder + "/sites.conf", "cn localhost:" + port + " localhost:" + port + "\ncom 127.0.0.1:" + port +
                                          " 127.0.0.1:" + port + "\n");
    return program;
}

// The links go with the test: a link would keep a rebuilt program's old file on disk.
struct LaidOut {
    std::string folder;
    ~LaidOut() {
        ::unlink((folder + "/velmor").c_str());
        ::unlink((folder + "/skin.zip").c_str());
    }
};

}  // namespace Testing
}  // namespace Velmor
