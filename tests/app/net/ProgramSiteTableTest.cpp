// The program itself, as a child process against the loopback exchange, started with a site
// table whose ports are written with leading zeros: the start accepts them, so both push
// links must reach the exchange at that port, not fail for good on a port they cannot read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/app/net/ProgramLayout.h"
#include "tests/support/NetTestSupport.h"
#include "tests/support/SimEnvironment.h"

using namespace Velmor::Testing;

TEST(ProgramSiteTable, PortsWrittenWithLeadingZerosCarryThePushLinksToTheExchange) {
    resetSim();
    const std::string folder = freshFolder("padded-ports");
    const LaidOut links{folder};
    const std::string program = layOutProgram(folder, "000" + std::to_string(SimEnvironment::sim().port()));
    ::mkdir((folder + "/home").c_str(), 0700);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (folder + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (folder + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string home = "VELMOR_HOME=" + folder + "/home";
    char* envp[] = {const_cast<char*>("VELMOR_DISPLAY=headless"), const_cast<char*>(home.c_str()),
                    const_cast<char*>("ASAN_OPTIONS=detect_leaks=0"), nullptr};
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp), 0);
    posix_spawn_file_actions_destroy(&actions);

    // The terminal says each link's changes: both must come to open.
    const auto bothOpen = [&] {
        const std::string out = readFile(folder + "/out.txt");
        return out.find("Push cn: open") != std::string::npos && out.find("Push com: open") != std::string::npos;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    bool ended = false;
    const auto givenUp = [&] { return readFile(folder + "/out.txt").find("invalid port") != std::string::npos; };
    while (!bothOpen() && !givenUp() && std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        ::usleep(50000);
    }
    const bool open = bothOpen();
    const std::string out = readFile(folder + "/out.txt");
    if (!ended) {
        ::kill(child, SIGINT);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    EXPECT_FALSE(ended) << "the start was refused: " << readFile(folder + "/err.txt");
    EXPECT_TRUE(open) << out << readFile(folder + "/err.txt");
    EXPECT_EQ(out.find("invalid port"), std::string::npos) << out;
}
