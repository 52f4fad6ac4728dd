// The program itself, as a child process against the loopback exchange: a Ctrl+C while the
// exchange holds every answer to the program's requests still ends the process by its own
// course (the quit sequence, the teardown, the stop of the pools and the singletons), waiting
// out none of the bounds that keep a hung exchange from holding the exit up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/app/net/ProgramLayout.h"
#include "tests/support/NetTestSupport.h"
#include "tests/support/SimEnvironment.h"

extern char** environ;

using namespace Velmor::Testing;

namespace {

bool held(const std::string& path) {
    for (const SeenRequest& r : seenRequests())
        if (r.path == path) return true;
    return false;
}

}  // namespace

TEST(ProgramQuitTest, CtrlCWhileTheExchangeHoldsEveryAnswerEndsWithoutWaitingForIt) {
    resetSim();
    // The rate and the K-lines the program asks for at start are never answered.
    script("future/api/allTicker.do", R"({"hold":"quit","times":100})");
    script("api/klineData.do", R"({"hold":"quit","times":100})");
    const std::string folder = freshFolder("quit");
    const LaidOut links{folder};
    const std::string program = layOutProgram(folder);
    ::mkdir((folder + "/home").c_str(), 0700);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (folder + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (folder + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string home = "VELMOR_HOME=" + folder + "/home";
    // The leak scan at exit is left to the suites that look for leaks: this one looks at how
    // the exit goes.
    char* envp[] = {const_cast<char*>("VELMOR_DISPLAY=headless"), const_cast<char*>(home.c_str()),
                    const_cast<char*>("ASAN_OPTIONS=detect_leaks=0"), nullptr};
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Running, with its requests on their way and unanswered.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((readFile(folder + "/out.txt").find("Following the live market") == std::string::npos ||
            !held("future/api/allTicker.do")) &&
           std::chrono::steady_clock::now() < deadline)
        ::usleep(20000);
    ASSERT_TRUE(held("future/api/allTicker.do")) << readFile(folder + "/out.txt") << readFile(folder + "/err.txt");

    ::kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string err = readFile(folder + "/err.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << err;
    EXPECT_NE(readFile(folder + "/out.txt").find("Stopping: closing the push connections"), std::string::npos);
    // Nothing of the exit waited out a bound of its own: the held requests were woken and left
    // the pool at once, and no push connection's thread had to be stopped.
    EXPECT_EQ(err.find("did not stop within"), std::string::npos) << err;
    EXPECT_EQ(err.find("stopped at its bound"), std::string::npos) << err;
    // The quit ran its own course: not the fallback that ends a quit that takes too long.
    EXPECT_EQ(readFile(folder + "/err.txt").find("did not close"), std::string::npos);
}
