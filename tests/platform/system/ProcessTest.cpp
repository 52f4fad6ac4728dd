// The named mutex and the second start, shell open, sound and the crash report.

#include "platform/system/ShellPolicy.h"
#include "platform/system/SingleInstance.h"
#include "platform/system/Sound.h"
#include "platform/system/system.h"
#include "platform/win32/Folders.h"
#include "platform/win32/Utf8.h"
#include "tests/support/WindowFixture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace Velmor::Platform;

namespace {
// mkdtemp writes the unique name over the X's, so the template has to be a writable local array;
// the returned string copies it before the array goes away. The tag shows up only in the failure
// message.
std::string tempDir(const char* tag) {
    char tmpl[] = "/tmp/velmor-w32-XXXXXX";
    const char* d = mkdtemp(tmpl);
    EXPECT_NE(d, nullptr) << tag;
    return d ? d : "/tmp";
}
// A file that cannot be opened reads as an empty string, so a caller that checks only for absent
// text would pass on a missing file.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

// The steps build on each other: no mutex, a first owner, a refused second owner, a start that
// raises the first window, and after the release no mutex again.
TEST_F(WindowTest, NamedMutexRefusesASecondOwnerAndASecondStartRaisesTheFirst) {
    setenv("VELMOR_HOME", tempDir("home").c_str(), 1);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = L"VelmorMainFrameWnd";
    RegisterClassExW(&wc);
    EXPECT_EQ(OpenMutexW(MUTEX_ALL_ACCESS, TRUE, L"VelmorMutex"), nullptr) << "nobody runs yet";
    HANDLE first = CreateMutexW(nullptr, TRUE, L"VelmorMutex");
    ASSERT_NE(first, nullptr);
    // CreateMutexW returns a handle whether the mutex is new or not; only the last error tells the
    // two apart, so it is read before any other API call can overwrite it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

    HANDLE second = CreateMutexW(nullptr, TRUE, L"VelmorMutex");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // The TRUE passed for initial ownership has no effect on a mutex that already exists, so this
    // handle has nothing to release.
    EXPECT_FALSE(ReleaseMutex(second)) << "it owns nothing";
    CloseHandle(second);

    // A second start opens the mutex and asks the owner to come forward; the owner's loop
    // restores and raises its main window.
    HWND mainFrame = make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, L"VelmorMainFrameWnd");
    // Made after the main frame and visible, so the main frame has to be raised past another
    // window for the checks below to mean something.
    HWND other = make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    ShowWindow(mainFrame, SW_MINIMIZE);
    // The counter is compared with its value before the open, so requests handled earlier do not
    // matter.
    const int before = raiseRequestsHandled();
    HANDLE opened = OpenMutexW(MUTEX_ALL_ACCESS, TRUE, L"VelmorMutex");
    ASSERT_NE(opened, nullptr);
    CloseHandle(opened);
    // The request is handled by the message loop, not by the open call itself. The loop ends as
    // soon as the counter moves and gives up after 1000 passes, so a lost request fails the test
    // instead of hanging it.
    for (int i = 0; i < 1000 && raiseRequestsHandled() == before; ++i) TestLoop::runUntilIdle();
    EXPECT_EQ(raiseRequestsHandled(), before + 1);
    EXPECT_FALSE(IsIconic(mainFrame));
    EXPECT_EQ(GetForegroundWindow(), mainFrame);
    EXPECT_EQ(topLevelWindows().front(), mainFrame);
    (void)other;

    EXPECT_TRUE(ReleaseMutex(first));
    CloseHandle(first);
    // Opening never creates a mutex, so null here shows that the name went away with its owner.
    EXPECT_EQ(OpenMutexW(MUTEX_ALL_ACCESS, TRUE, L"VelmorMutex"), nullptr) << "released";
    EXPECT_EQ(CreateMutexW(nullptr, TRUE, L"../escape"), nullptr) << "names are not paths";
}

TEST(Shell, OpensOnlyHttpsOnSiteHostsAndUpgradesHttp) {
    setAllowedShellHosts({"www.example-cn.test", "www.example-com.test"});
    std::vector<std::vector<std::string>> launched;
    // The recorder takes the place of a real launch and holds a reference to the local vector, so
    // it must be removed before the test returns.
    setShellLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    struct Case {
        const wchar_t* url;
        std::string opened;  // empty: refused
    } cases[] = {
        {L"https://www.example-cn.test/user/register.do", "https://www.example-cn.test/user/register.do"},
        {L"http://www.example-cn.test/fee.html", "https://www.example-cn.test/fee.html"},
        {L"HTTPS://WWW.Example-Com.test/a?b=1", "https://www.example-com.test/a?b=1"},
        {L"https://www.example-cn.test:8443/x", "https://www.example-cn.test:8443/x"},
        {L"https://evil.test/", ""},
        {L"https://www.example-cn.test.evil.test/", ""},
        {L"https://www.example-cn.test@evil.test/", ""},
        {L"ftp://www.example-cn.test/", ""},
        {L"file:///etc/passwd", ""},
        {L"/usr/bin/xterm", ""},
        {L"xterm", ""},
        {L"https://www.example-cn.test/a b", ""},
        {L"https://www.example-cn.test/\u4e2d", ""},
        {L"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wideToUtf8(c.url));
        launched.clear();
        // The returned handle is really a number: above 32 means success, 32 or less is an error
        // code.
        intptr_t r = reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, L"open", c.url, nullptr, nullptr, SW_SHOWMAXIMIZED));
        if (c.opened.empty()) {
            EXPECT_LE(r, 32) << wideToUtf8(c.url);
            EXPECT_TRUE(launched.empty()) << wideToUtf8(c.url);
        } else {
            EXPECT_GT(r, 32) << wideToUtf8(c.url);
            EXPECT_EQ(launched.size(), 1u) << wideToUtf8(c.url);
            // EXPECT_EQ does not leave the test, so this keeps the next line from indexing an
            // empty list.
            if (launched.size() != 1) continue;
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.opened}));
        }
    }
    // Cleared so that the count at the end covers only the calls from here on. The verb alone
    // decides the next refusal, as the host is an allowed one.
    launched.clear();
    EXPECT_LE(reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, L"edit", L"https://www.example-cn.test/", nullptr,
                                                       nullptr, SW_SHOW)),
              32);
    // Local files run only once declared verified.
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.lpVerb = L"open";
    info.lpFile = L"/tmp/velmor/update/setup.bin";
    EXPECT_FALSE(ShellExecuteExW(&info));
    allowVerifiedFile("/tmp/velmor/update/setup.bin");
    EXPECT_TRUE(ShellExecuteExW(&info));
    EXPECT_FALSE(ShellExecuteExW(&info)) << "a declaration is good for one run";
    // Of the edit request and the three runs of the file, only the run right after the declaration
    // reached the launcher.
    EXPECT_EQ(launched.size(), 1u);
    setShellLauncher(nullptr);
}

// Both steps must refuse such a name: the declaration returns false, and the run that follows
// fails as for a file never declared.
TEST(Shell, ALocalFileRunsOnlyByItsAbsolutePathNeverFromPath) {
    std::vector<std::vector<std::string>> launched;
    setShellLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    // Names that PATH or the current directory would resolve: never declared, never run.
    const wchar_t* names[] = {L"setup.bin", L"./setup.bin", L"update/setup.bin", L"../update/setup.bin",
                              L"C:\\update\\setup.bin", L""};
    for (const wchar_t* name : names) {
        const std::string utf8 = wideToUtf8(name);
        EXPECT_FALSE(isAbsoluteFilePath(utf8)) << utf8;
        EXPECT_FALSE(allowVerifiedFile(utf8)) << utf8;
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        info.lpVerb = L"open";
        info.lpFile = name;
        EXPECT_FALSE(ShellExecuteExW(&info)) << utf8;
        // This reads the error left by the ShellExecuteExW call just above, so no other API call
        // may come between them.
        EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError()) << utf8;
    }
    EXPECT_TRUE(launched.empty());
    setShellLauncher(nullptr);
}

// No recorder is installed here, so the file is really started as a process of its own.
TEST(Shell, AVerifiedFileIsRunByItsAbsolutePath) {
    // The file tells that it ran through a FIFO: the test waits for its word, not for time.
    const std::string dir = tempDir("run");
    const std::string fifo = dir + "/ran";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    const std::string path = dir + "/setup.bin";
    {
        // The inner scope closes the script before it is run: that flushes the text, and Linux
        // refuses to execute a file that is still open for writing.
        std::ofstream script(path);
        script << "#!/bin/sh\necho ran > '" << fifo << "'\n";
    }
    ASSERT_EQ(0, chmod(path.c_str(), 0700));
    // The reading end is opened first. With O_NONBLOCK the open returns at once though nobody
    // writes yet, whereas the script's own open of the FIFO waits until a reader exists.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    ASSERT_TRUE(allowVerifiedFile(path));
    // lpFile only points into this string, so it has to live until the call is done.
    const std::wstring wide = decodeUtf8(path);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.lpVerb = L"open";
    info.lpFile = wide.c_str();
    EXPECT_TRUE(ShellExecuteExW(&info));

    // The 30 seconds are only an upper bound for a failing run; poll returns as soon as the script
    // writes or closes its end.
    pollfd p{reader, POLLIN, 0};
    EXPECT_EQ(1, poll(&p, 1, 30000)) << "the file did not run";
    char word[8] = {};
    // "ran" and its line feed make 4 bytes. Asking for at most 7 of the 8 leaves a zero at the end
    // for the string comparison.
    EXPECT_EQ(4, read(reader, word, sizeof word - 1));
    EXPECT_STREQ("ran\n", word);
    close(reader);
}

namespace {
// A 16-bit mono PCM file of n samples.
std::string writeWave(const std::string& dir, int samples) {
    std::string path = dir + "/tone.wav";
    std::ofstream f(path, std::ios::binary);
    // Both helpers write the value as it lies in memory, which gives the byte order WAV wants on a
    // little-endian machine.
    auto le32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto le16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 for the rest of the header plus 2 per
    // sample, so 800 samples give 1636 here and 1600 for the data chunk.
    le32(36 + samples * 2);
    f.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes: PCM, one channel, 8000 samples a second, 8000 * 2 = 16000
    // bytes a second, 2 bytes a frame, 16 bits a sample.
    le32(16);
    le16(1);
    le16(1);
    le32(8000);
    le32(16000);
    le16(2);
    le16(16);
    f.write("data", 4);
    le32(samples * 2);
    // A sawtooth from 0 to 15000 that repeats every 16 samples, so no value overflows the signed
    // 16 bits.
    for (int i = 0; i < samples; ++i) le16(static_cast<uint16_t>((i % 16) * 1000));
    return path;
}
}  // namespace

// A missing device is no error to the caller, but a missing or broken file is: the first calls
// return true and the later ones false under the same device name.
TEST(Sound, WithoutADeviceItIsSilentSaysSoAndStillSucceeds) {
    setSoundDevice("velmor_no_such_device");
    std::string dir = tempDir("sound");
    std::wstring wav = utf8ToWide(writeWave(dir, 800));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(PlaySoundW(wav.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP));
    EXPECT_FALSE(soundActive()) << "nothing plays without a device";
    EXPECT_TRUE(PlaySoundW(nullptr, nullptr, 0));  // stopping a silent sound is fine too
    EXPECT_FALSE(soundActive());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no audio device"), std::string::npos) << err;

    EXPECT_FALSE(PlaySoundW((utf8ToWide(dir) + L"/missing.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    // The size field claims 0x7fffffff bytes in a file of 16, and no format chunk precedes the
    // data. The temporary stream closes the file at the end of the statement, before it is played.
    std::ofstream(dir + "/bad.wav") << "RIFF\xff\xff\xff\x7fWAVEdata";
    EXPECT_FALSE(PlaySoundW((utf8ToWide(dir) + L"/bad.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    // A relative name is looked up beside the executable, not in the current folder.
    chdir(dir.c_str());
    // tone.wav does lie in the current folder by now, so a lookup there would have found it.
    EXPECT_FALSE(PlaySoundW(L"tone.wav", nullptr, SND_FILENAME | SND_ASYNC));
    // The log holds the resolved path even though the play failed.
    EXPECT_EQ(soundLog().back().path, executableFolder() + "/tone.wav");
}

namespace {
// The old report is deleted first because CREATE_NEW fails on an existing file. Without a file
// handle no report is written, and the handler's answer is the same either way.
LONG WINAPI writeDump(EXCEPTION_POINTERS* ptrs) {
    std::wstring path = utf8ToWide(documentsFolder()) + L"\\velmor.dmp";
    DeleteFileW(path.c_str());
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        MINIDUMP_EXCEPTION_INFORMATION info{GetCurrentThreadId(), ptrs, FALSE};
        MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), f, MiniDumpNormal, &info, nullptr, nullptr);
    }
    return EXCEPTION_EXECUTE_HANDLER;
}
}  // namespace

TEST(CrashReportDeathTest, FatalSignalWritesTheReportIntoDocumentsWithoutMemoryContents) {
    // In this style the child is a fresh run of the test binary, not a bare fork, so what it needs
    // from the parent has to travel in the environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test again from the top: it must find the same folder.
    const char* given = std::getenv("VELMOR_TEST_DOCS");
    std::string docs = given ? given : tempDir("docs");
    setenv("VELMOR_TEST_DOCS", docs.c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
    // Only the parent finds the variable unset, so only it plants the older report that the child
    // must replace.
    if (!given) std::ofstream(docs + "/velmor.dmp") << "an older report";
    EXPECT_EXIT(
        {
            std::string* secret = new std::string("password=hunter2-cookie-SECRET");
            SetUnhandledExceptionFilter(writeDump);
            std::raise(SIGILL);
            delete secret;
        },
        testing::KilledBySignal(SIGILL), "");
    // Read in the parent, after the child has died. The secret was still on the child's heap when
    // the signal came, so a report that copied heap memory could show it.
    std::string dump = slurp(docs + "/velmor.dmp");
    EXPECT_NE(dump.find("signal: 4 (ILL)"), std::string::npos) << dump.substr(0, 300);
    EXPECT_NE(dump.find("backtrace:"), std::string::npos);
    EXPECT_EQ(dump.find("an older report"), std::string::npos) << "the older report is replaced";
    EXPECT_EQ(dump.find("hunter2"), std::string::npos);
    // Unset so that a repeated run in this process makes a new folder instead of taking itself for
    // the child.
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("VELMOR_TEST_DOCS");
}

// The handler would write to stderr, so the pattern for an empty stderr shows that it was skipped,
// as a plain exit would have run it.
TEST(ProcessDeathTest, ExitProcessEndsAtOnceWithoutExitHandlers) {
    EXPECT_EXIT(
        {
            std::atexit([] { std::fputs("exit handlers ran", stderr); });
            ExitProcess(0);
        },
        ::testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(ExitProcess(3), ::testing::ExitedWithCode(3), "");
}
