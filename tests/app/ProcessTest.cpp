// The program as processes: the crash report, and a second start.
#include <gtest/gtest.h>

#include "tests/support/TestHome.h"

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "app/CrashFilter.h"
#include "core/StringUtil.h"
#include "tests/support/Process.h"
#include "tests/support/RawDb.h"
#include "tests/support/XvfbServer.h"

extern char** environ;

namespace {

std::string freshFolder(const std::string& name) {
    std::string tmpl = std::string(std::getenv("VELMOR_HOME")) + "/" + name + "-XXXXXX";
    if (!::mkdtemp(&tmpl[0])) ADD_FAILURE() << "mkdtemp";
    return tmpl;
}

// Something a crash report must never carry: it lives in the heap of the crashing process.
const char kSecret[] = "coin_session_id_o=SECRET-SESSION-7f3a9c";

void crashWithASecretInMemory() {
    volatile char* secret = new char[sizeof kSecret];
    for (size_t i = 0; i < sizeof kSecret; ++i) secret[i] = kSecret[i];
    installCrashFilter();
    ::raise(SIGSEGV);
}

void reportNoCoreFile() {
    installCrashFilter();
    rlimit core{};
    ::getrlimit(RLIMIT_CORE, &core);
    std::fprintf(stderr, "core limit %llu\n", static_cast<unsigned long long>(core.rlim_cur));
    std::_Exit(0);
}

}  // namespace

TEST(CrashReport, ACrashWritesTheReportIntoDocumentsWithoutMemoryContentsAndNoCoreFile) {
    const std::string docs = freshFolder("docs");
    setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
    const std::string report = docs + "/velmor.dmp";
    EXPECT_EQ(Velmor::Util::wideToAnsi(crashReportPath()), report);
    std::ofstream(report) << "an older report";
    EXPECT_EXIT(crashWithASecretInMemory(), ::testing::KilledBySignal(SIGSEGV), "");
    const std::string text = Velmor::Testing::readWholeFile(report);
    EXPECT_NE(text.find("signal: 11"), std::string::npos) << text;
    EXPECT_NE(text.find("backtrace"), std::string::npos);
    EXPECT_EQ(text.find("an older report"), std::string::npos) << "the older report is replaced";
    EXPECT_EQ(text.find("SECRET-SESSION"), std::string::npos) << "no memory contents";
    EXPECT_EXIT(reportNoCoreFile(), ::testing::ExitedWithCode(0), "core limit 0\n");
    unsetenv("XDG_DOCUMENTS_DIR");
}

// A desktop without its documents folder still gets the report: the folder is made at the
// crash; where it cannot be made, the report goes to the application folder. Either way the
// error stream says where.
TEST(CrashReport, AMissingDocumentsFolderIsMadeAndOneThatCannotBeLeavesTheReportInTheApplicationFolder) {
    const std::string parentHome = std::getenv("VELMOR_HOME");
    const std::string base = freshFolder("nodocs");
    const std::string app = base + "/app";
    ASSERT_EQ(::mkdir(app.c_str(), 0700), 0);
    setenv("VELMOR_HOME", app.c_str(), 1);

    const std::string missing = base + "/home/Documents";  // neither it nor its parent is there
    setenv("XDG_DOCUMENTS_DIR", missing.c_str(), 1);
    EXPECT_EXIT(crashWithASecretInMemory(), ::testing::KilledBySignal(SIGSEGV),
                "its crash report is " + missing + "/velmor.dmp");
    EXPECT_NE(Velmor::Testing::readWholeFile(missing + "/velmor.dmp").find("signal: 11"), std::string::npos);

    // Not asked in this process: the program keeps the application folder once it knows it,
    // and the scenarios after this one fork from here with folders of their own.
    const std::string fallback = app + "/velmor.dmp";
    std::ofstream(base + "/plain") << "a file, not a folder";
    setenv("XDG_DOCUMENTS_DIR", (base + "/plain/Documents").c_str(), 1);
    EXPECT_EXIT(crashWithASecretInMemory(), ::testing::KilledBySignal(SIGSEGV), "its crash report is " + fallback);
    EXPECT_NE(Velmor::Testing::readWholeFile(fallback).find("signal: 11"), std::string::npos);
    std::remove(fallback.c_str());

    unsetenv("XDG_DOCUMENTS_DIR");
    setenv("VELMOR_HOME", parentHome.c_str(), 1);
}

#ifdef VELMOR_PROGRAM
// The program started as a user starts it, on an X server of its own, with sites it cannot
// reach, its standard output read through a pipe until the splash has said its version.
class StartedProgram : public ::testing::Test {
protected:
    // `prepare` makes what the program finds in its application folder at start.
    void start(const std::string& name, const std::function<void(const std::string&)>& prepare = nullptr) {
        home = freshFolder(name);
        if (prepare) prepare(home);
        const std::string sites = home + "/sites.conf";
        std::ofstream(sites) << "cn 127.0.0.1:1 127.0.0.1:1\ncom 127.0.0.1:1 127.0.0.1:1\n";
        const char* given = std::getenv("DISPLAY");
        savedDisplay = given ? given : "";
        unsetenv("DISPLAY");
        if (!xvfb.startIfNeeded()) GTEST_SKIP() << "no Xvfb: " << xvfb.error();
        unsetenv("VELMOR_DISPLAY");
        setenv("VELMOR_SITES_FILE", sites.c_str(), 1);
        const std::string parentHome = std::getenv("VELMOR_HOME");
        setenv("VELMOR_HOME", home.c_str(), 1);

        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        out = pipeEnds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, (home + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        char* argv[] = {const_cast<char*>(VELMOR_PROGRAM), nullptr};
        ASSERT_EQ(posix_spawn(&pid, VELMOR_PROGRAM, &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        setenv("VELMOR_HOME", parentHome.c_str(), 1);
        unsetenv("VELMOR_SITES_FILE");

        char buf[512];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (text.find("Splash: Version 2.1.0") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            const ssize_t n = ::read(out, buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
        }
        ASSERT_NE(text.find("Splash: Version 2.1.0"), std::string::npos) << text << errors();
    }
    // Reads the program's output until it has written `wanted` (at most `seconds`).
    bool readUntil(const std::string& wanted, int seconds) {
        char buf[512];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (text.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            const ssize_t n = ::read(out, buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
        }
        return text.find(wanted) != std::string::npos;
    }
    // Reads what the program still writes until it ends, and waits for it: its wait status.
    int readToEnd() {
        char buf[512];
        for (ssize_t n; out >= 0 && (n = ::read(out, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
        return waitForEnd();
    }
    int waitForEnd() {
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        pid = 0;
        return status;
    }
    void closeOutput() {
        if (out >= 0) ::close(out);
        out = -1;
    }
    std::string errors() const { return Velmor::Testing::readWholeFile(home + "/err"); }
    void TearDown() override {
        closeOutput();
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        xvfb.stop();
        if (!savedDisplay.empty()) setenv("DISPLAY", savedDisplay.c_str(), 1);
    }

    Velmor::Testing::XvfbServer xvfb;
    std::string home, savedDisplay, text;
    pid_t pid = 0;
    int out = -1;
};

// The X server ends under the running program: it runs its quit sequence (push connections
// closed, stores committed after the loop) and ends with status 1, instead of being ended on
// the spot by Xlib.
class LostDisplay : public StartedProgram {};

TEST_F(LostDisplay, TheProgramQuitsInOrderWhenTheXServerGoes) {
    ASSERT_NO_FATAL_FAILURE(start("lostx"));
    if (IsSkipped()) return;
    xvfb.stop();
    if (!savedDisplay.empty()) setenv("DISPLAY", savedDisplay.c_str(), 1);
    const int status = readToEnd();
    const std::string err = errors();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << err;
    EXPECT_NE(text.find("The X display went away: closing the push connections"), std::string::npos) << text;
    EXPECT_EQ(err.find("XIO:"), std::string::npos) << err;
}

// Whoever reads the program's output stops reading (the terminal closed, a pipe to a pager
// ended), and then Ctrl+C comes: the quit still runs to its end. A write to a reader that went
// away (the output here, the X server's connection above) is an error its writer sees, never
// a signal that ends the process before the stores are committed.
class ClosedOutput : public StartedProgram {};

TEST_F(ClosedOutput, CtrlCStillQuitsInOrderWhenNobodyReadsTheOutput) {
    ASSERT_NO_FATAL_FAILURE(start("closedout"));
    if (IsSkipped()) return;
    closeOutput();
    ASSERT_EQ(::kill(pid, SIGINT), 0);
    const int status = waitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : std::to_string(status))
        << errors();
}

// A backup or sync tool holds config.db when the program starts: the splash says so and waits
// for it without blocking, and Ctrl+C then ends the program at once, as at any moment of the
// start (each read used to wait ten seconds for the file, with the loop and Ctrl+C stuck).
// "At once" is shown by order, not by the machine's clock: the program ends while the splash
// still waits (before its own 5 s wait runs out and the start goes on without the file), and
// no read or write of the store but the key store's one short look waited for the file until
// SQLite gave up on it. How long the UI thread waits at a held file is counted exactly in the
// start-up's own test.
class HeldDataFile : public StartedProgram {};

TEST_F(HeldDataFile, CtrlCWhileTheSplashWaitsForAHeldFileEndsTheProgramWhileItStillWaits) {
    std::unique_ptr<Velmor::Testing::RawDb> other;
    ASSERT_NO_FATAL_FAILURE(start("heldfile", [&](const std::string& at) {
        ::mkdir((at + "/data").c_str(), 0700);
        other = std::make_unique<Velmor::Testing::RawDb>(at + "/data/config.db");
        other->exec("CREATE TABLE appkey(dataindex integer primary key,key varchar(128),keysub varchar(128),"
                    "keyvalue text);"
                    "INSERT INTO appkey(key,keysub,keyvalue) VALUES ('TEMPLATE_CONFIG','','saved');"
                    "BEGIN EXCLUSIVE;");
    }));
    if (IsSkipped()) return;
    ASSERT_TRUE(readUntil("Splash: 本地数据文件正被其他程序使用，正在等待：config.db", 20)) << text << errors();
    ASSERT_EQ(::kill(pid, SIGINT), 0);
    const int status = readToEnd();
    const std::string err = errors();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << err;
    EXPECT_EQ(text.find("本次运行不读取也不保存"), std::string::npos) << "the splash's wait ran out first:\n" << text;
    size_t waitsRunOut = 0;
    for (size_t at = err.find("database is locked"); at != std::string::npos; at = err.find("database is locked", at + 1))
        ++waitsRunOut;
    EXPECT_LE(waitsRunOut, 1u) << "more than the key store's one short look at the file waited for it:\n" << err;
    other->exec("COMMIT;");
    EXPECT_EQ("saved", other->scalar("select keyvalue from appkey where key='TEMPLATE_CONFIG'"));
}

// A deployment table with a line short of its push host: the start is refused, non-zero,
// with the line named, before anything is shown or connected.
TEST(RefusedStart, ABadSiteTableEndsTheProgramNonZeroNamingTheLine) {
    const std::string home = freshFolder("refused");
    const std::string sites = home + "/sites.conf";
    std::ofstream(sites) << "cn 127.0.0.1:1 127.0.0.1:1\ncom 127.0.0.1:1\n";
    setenv("VELMOR_DISPLAY", "headless", 1);
    setenv("VELMOR_SITES_FILE", sites.c_str(), 1);
    std::string out;
    const int status = Velmor::Testing::runProgram({VELMOR_PROGRAM}, home + "/err", &out);
    EXPECT_NE(status, 0);
    const std::string err = Velmor::Testing::readWholeFile(home + "/err");
    EXPECT_NE(err.find(sites + " line 2: site com has no push host"), std::string::npos) << err;
    EXPECT_EQ(out.find("Splash:"), std::string::npos) << out;

    setenv("VELMOR_SITES_FILE", (home + "/absent.conf").c_str(), 1);
    EXPECT_NE(Velmor::Testing::runProgram({VELMOR_PROGRAM}, home + "/err2", &out), 0);
    EXPECT_NE(Velmor::Testing::readWholeFile(home + "/err2").find("absent.conf cannot be read"), std::string::npos);

    // A table that is there but is no whole table never leaves a site on the built-in hosts.
    ::mkdir((home + "/folder.conf").c_str(), 0700);
    std::ofstream(home + "/empty.conf");
    std::ofstream(home + "/one.conf") << "cn 127.0.0.1:1 127.0.0.1:1\n";
    const std::pair<const char*, const char*> cases[] = {
        {"/folder.conf", "folder.conf is a folder"},
        {"/empty.conf", "empty.conf names no site"},
        {"/one.conf", "one.conf names only the site cn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        setenv("VELMOR_SITES_FILE", (home + c.first).c_str(), 1);
        out.clear();
        EXPECT_NE(Velmor::Testing::runProgram({VELMOR_PROGRAM}, home + "/err3", &out), 0);
        const std::string said = Velmor::Testing::readWholeFile(home + "/err3");
        EXPECT_NE(said.find(c.second), std::string::npos) << said;
        EXPECT_NE(said.find("the program does not start"), std::string::npos) << said;
        EXPECT_EQ(out.find("Splash:"), std::string::npos) << out;
    }
    unsetenv("VELMOR_DISPLAY");
    unsetenv("VELMOR_SITES_FILE");
}

// The first instance runs headless on unreachable sites, shows its splash and then its main
// window; a second start meanwhile raises the first one's window and shows nothing itself.
TEST(SingleInstance, ASecondStartRaisesTheFirstAndExitsZero) {
    const std::string home = freshFolder("instance");
    const std::string sites = home + "/sites.conf";
    std::ofstream(sites) << "cn 127.0.0.1:1 127.0.0.1:1\ncom 127.0.0.1:1 127.0.0.1:1\n";
    setenv("VELMOR_DISPLAY", "headless", 1);
    setenv("VELMOR_SITES_FILE", sites.c_str(), 1);
    const std::string parentHome = std::getenv("VELMOR_HOME");
    setenv("VELMOR_HOME", home.c_str(), 1);

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, (home + "/first.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char* argv[] = {const_cast<char*>(VELMOR_PROGRAM), nullptr};
    pid_t first = 0;
    ASSERT_EQ(posix_spawn(&first, VELMOR_PROGRAM, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    // Wait for the first instance's splash.
    std::string firstOut;
    char buf[512];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (firstOut.find("Splash: Version 2.1.0") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        firstOut.append(buf, static_cast<size_t>(n));
    }
    ASSERT_NE(firstOut.find("Splash: Version 2.1.0"), std::string::npos) << firstOut << Velmor::Testing::readWholeFile(home + "/first.err");

    std::string secondOut;
    const int second = Velmor::Testing::runProgram({VELMOR_PROGRAM}, home + "/second.err", &secondOut);
    EXPECT_EQ(second, 0);
    EXPECT_NE(secondOut.find("already running"), std::string::npos) << secondOut;
    EXPECT_EQ(secondOut.find("Splash:"), std::string::npos) << "the second start shows nothing of its own";

    // The first instance runs until Ctrl+C; it is stopped once its main window is shown.
    const auto said = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((firstOut.find("brought to the front") == std::string::npos ||
            firstOut.find("Main window: shown") == std::string::npos) &&
           std::chrono::steady_clock::now() < said) {
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        firstOut.append(buf, static_cast<size_t>(n));
    }
    ::kill(first, SIGINT);
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) firstOut.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << Velmor::Testing::readWholeFile(home + "/first.err");
    EXPECT_NE(firstOut.find("brought to the front"), std::string::npos) << firstOut;
    EXPECT_NE(firstOut.find("Main window: shown"), std::string::npos) << firstOut;

    setenv("VELMOR_HOME", parentHome.c_str(), 1);
    unsetenv("VELMOR_DISPLAY");
    unsetenv("VELMOR_SITES_FILE");
}
#endif
