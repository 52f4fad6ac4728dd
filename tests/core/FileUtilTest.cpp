/*
 * Checks the folder, path, listing, MD5 and system helpers against fixed expected results, on
 * Linux and with Windows-style input as well. Tests that need real files derive from a fixture
 * that gives them a private folder and deletes it afterwards. The cached folder getters are
 * exercised in child processes that report through their exit code, since a cache filled by one
 * case would answer the next. The documents folder is tested in the main process instead, so that
 * test has to put the environment back.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/FileUtil.h"
#include "core/Md5.h"
#include "core/StringUtil.h"
#include "core/SystemInfo.h"
#include "platform/win32/Folders.h"

using namespace Velmor::Util;

namespace {

// A fresh folder below the test run's VELMOR_HOME (or /tmp), removed afterwards.
class TempFolder : public ::testing::Test {
protected:
    // mkdtemp replaces the X's inside the string itself, so it needs a writable buffer. root is
    // assigned only after it succeeds: on a failure it stays empty and TearDown, which still runs,
    // deletes nothing.
    void SetUp() override {
        const char* home = std::getenv("VELMOR_HOME");
        std::string base = home && *home ? home : "/tmp";
        std::filesystem::create_directories(base);
        std::string templ = base + "/fileutil-XXXXXX";
        ASSERT_NE(::mkdtemp(&templ[0]), nullptr);
        root = templ;
    }
    // The error_code overload keeps a failed removal from throwing out of the teardown. Symbolic
    // links are removed as links, without following them.
    void TearDown() override {
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
    // The temporary stream is closed at the end of the statement, so the content is in the file
    // before the helper under test looks at it. The parent folder must exist already; a failed
    // open goes unreported.
    void write(const std::string& rel, const std::string& content) {
        std::ofstream(root + "/" + rel, std::ios::binary) << content;
    }
    // Adds no separator, unlike write(): a file made with write("f.txt") is w("/f.txt") here, and
    // w("") is the folder itself. This lets a test choose the separators it passes.
    std::wstring w(const std::string& rel) const { return utf8ToWide(root + rel); }
    // Asks the system directly, so the folder creation test does not depend on directoryExists.
    static bool isDir(const std::string& p) {
        struct stat st;
        return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    std::string root;
};

// Null removes the variable, which differs from setting it to an empty text.
void setOrUnset(const char* name, const char* value) {
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

// ---- folders ----
// Where the folders are is decided (and tested, rule by rule) in the platform layer; here:
// the same folders as wide texts, the caches, and the trailing separators.

// The caches are per process, so each case runs in a child of its own.
struct FolderCase {
    // Null leaves the variable unset in the child; the two wide texts are the expected results.
    const char* velmorHome;
    const char* xdgDataHome;
    const wchar_t* roaming;
    const wchar_t* app;
};

// Runs in the child and does not return. The variables must be set before the first getter call,
// because that call fills the caches.
void folderChild(const FolderCase& c) {
    setOrUnset("VELMOR_HOME", c.velmorHome);
    setOrUnset("XDG_DATA_HOME", c.xdgDataHome);
    const std::wstring roaming = getRoamingDirectory();
    const std::wstring app = getAppDataDirectory();
    // Compared before the variables change below, so both sides come from the same environment.
    const bool same = app == utf8ToWide(Velmor::Platform::applicationFolder()) &&
                      roaming == utf8ToWide(Velmor::Platform::dataHomeFolder());
    // Cached from the first use on.
    ::setenv("VELMOR_HOME", "/elsewhere", 1);
    ::setenv("XDG_DATA_HOME", "/elsewhere", 1);
    const bool cached = getAppDataDirectory() == app && getRoamingDirectory() == roaming;
    std::fprintf(stderr, "roaming=%s app=%s same=%d cached=%d\n", wideToAnsi(roaming).c_str(),
                 wideToAnsi(app).c_str(), same, cached);
    std::exit(roaming == c.roaming && app == c.app && same && cached ? 0 : 1);
}

TEST(Folders, ApplicationFolderIsThePlatformsWideAndCached) {
    const FolderCase cases[] = {
        {nullptr, "/x/\xE6\x95\xB0\xE6\x8D\xAE/", L"/x/\u6570\u636E", L"/x/\u6570\u636E/Velmor"},
        {"\\srv\\velmor-test\\", "/x/data", L"/x/data", L"/srv/velmor-test"},
    };
    // The empty pattern matches whatever the child prints, so the exit code alone decides.
    for (const auto& c : cases)
        EXPECT_EXIT(folderChild(c), ::testing::ExitedWithCode(0), "") << wideToAnsi(c.app);
}

TEST(Folders, ExecutableFolderEndsWithASeparator) {
    // This getter keeps a trailing separator, while the platform's own text has none.
    const std::wstring dir = getExecutableDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir, utf8ToWide(Velmor::Platform::executableFolder()) + L"/");
    EXPECT_TRUE(directoryExists(dir));
    EXPECT_EQ(getExecutableDirectory(), dir);
}

TEST(Folders, DocumentsFolderIsThePlatformsAndNotCached) {
    const char* saved = std::getenv("XDG_DOCUMENTS_DIR");
    // Copied because the setenv calls below may invalidate the pointer getenv returned.
    const std::string savedValue = saved ? saved : "";
    ::setenv("XDG_DOCUMENTS_DIR", "/data/\xE6\x96\x87\xE6\xA1\xA3/", 1);
    EXPECT_EQ(getDocumentsDirectory(), L"/data/\u6587\u6863");
    ::setenv("XDG_DOCUMENTS_DIR", "/srv/reports", 1);
    EXPECT_EQ(getDocumentsDirectory(), L"/srv/reports");
    setOrUnset("XDG_DOCUMENTS_DIR", saved ? savedValue.c_str() : nullptr);
    EXPECT_EQ(getDocumentsDirectory(), utf8ToWide(Velmor::Platform::documentsFolder()));
}

// ---- paths ----

TEST(Paths, NormalizeFolderPathAcceptsOnlyAbsoluteFolders) {
    // Runs of separators shrink to one and a single one ends the result, so \\server\share gives
    // /server/share/ and the root stays "/". Input without a leading separator, a drive letter
    // included, gives an empty text.
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"/", L"/"},
        {L"/a", L"/a/"},
        {L"/a/", L"/a/"},
        {L"\\a\\b", L"/a/b/"},
        {L"/a//data//", L"/a/data/"},
        {L"\\\\server\\share", L"/server/share/"},
        {L"a\\b", L""},
        {L"D:", L""},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeFolderPath(c.in), c.out) << wideToAnsi(c.in);
}

TEST(Paths, FileNamesOfPathsAndUrls) {
    // Trailing separators are skipped before the name is taken, so "/a/b//" gives "b", while the
    // root has no name. Only the URL variant cuts at the question mark.
    const struct {
        const wchar_t* in;
        const wchar_t* file;
        const wchar_t* url;
    } cases[] = {
        {L"/a/b/setup.exe", L"setup.exe", L"setup.exe"},
        {L"https://host/dl/setup.exe?v=2", L"setup.exe?v=2", L"setup.exe"},
        {L"C:\\x\\y.txt", L"y.txt", L"y.txt"},
        {L"/a/b/", L"b", L"b"},
        {L"/a/b//", L"b", L"b"},
        {L"name", L"name", L"name"},
        {L"/", L"", L""},
        {L"", L"", L""},
        {L"https://host/get?file=a", L"get?file=a", L"get"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getFileName(c.in), c.file) << wideToAnsi(c.in);
        EXPECT_EQ(getUrlFileName(c.in), c.url) << wideToAnsi(c.in);
    }
}

TEST(Paths, NativePathTurnsWindowsSeparatorsIntoOne) {
    EXPECT_EQ(nativePath(std::wstring(L"/home/u\\Velmor//data//config.db")),
              "/home/u/Velmor/data/config.db");
    EXPECT_EQ(nativePath(std::string("\\\\a\\\\b")), "/a/b");
}

TEST_F(TempFolder, ExistenceTests) {
    write("f.txt", "x");
    EXPECT_TRUE(directoryExists(w("")));
    EXPECT_TRUE(directoryExists(w("/")));
    EXPECT_FALSE(directoryExists(w("/f.txt")));
    EXPECT_FALSE(directoryExists(w("/missing")));
    EXPECT_FALSE(directoryExists(L""));
    EXPECT_TRUE(fileExists(w("/f.txt")));
    EXPECT_TRUE(fileExists(w("\\f.txt")));
    // A folder counts as existing here too, so fileExists alone does not prove a regular file.
    EXPECT_TRUE(fileExists(w("")));
    EXPECT_FALSE(fileExists(w("/missing")));
    EXPECT_FALSE(fileExists(L""));
}

TEST_F(TempFolder, CreateDirectoriesMakesEveryMissingPart) {
    // One part exists beforehand, so creation has to pass over it and go on with b and c.
    ASSERT_EQ(::mkdir((root + "/a").c_str(), 0700), 0);
    // Doubled and trailing separators, Windows style.
    EXPECT_TRUE(createDirectories(w("\\a\\\\b\\c\\")));
    EXPECT_TRUE(isDir(root + "/a/b"));
    EXPECT_TRUE(isDir(root + "/a/b/c"));
    EXPECT_TRUE(createDirectories(w("/a/b/c")));  // already there
    EXPECT_TRUE(createDirectories(w("//data//sub")));

    // Fails both as a middle part and as the last one: an existing path is a success only if it is
    // a folder.
    write("file", "x");  // a file in the way
    EXPECT_FALSE(createDirectories(w("/file/sub")));
    EXPECT_FALSE(createDirectories(w("/file")));
    EXPECT_FALSE(createDirectories(L""));
}

TEST_F(TempFolder, ListFilesRecursiveListsNonEmptyFilesDepthFirst) {
    ASSERT_EQ(::mkdir((root + "/sub").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((root + "/sub/deeper").c_str(), 0700), 0);
    write("b.txt", "1");
    write("empty", "");
    write("Thumbs.db", "x");
    write("sub/y.bin", "22");
    write("sub/Thumbs.db", "x");
    write("sub/deeper/z", "333");
    // The link to a folder is expected as a plain entry. If it were followed, y.bin and z would be
    // listed twice.
    ASSERT_EQ(::symlink((root + "/sub").c_str(), (root + "/link").c_str()), 0);

    // The entry already present must survive: results are appended to the vector.
    std::vector<FileEntry> entries{FileEntry{L"kept", L"kept"}};
    EXPECT_EQ(listFilesRecursive(w("").c_str(), entries), 0);
    std::vector<std::string> seen;
    for (const auto& e : entries) seen.push_back(wideToAnsi(e.folder) + "|" + wideToAnsi(e.name));
    const std::string r = root + "/";
    EXPECT_EQ(seen, (std::vector<std::string>{"kept|kept", r + "|b.txt", r + "|link",
                                              r + "sub/deeper/|z", r + "sub/|y.bin"}));

    // An empty or null path returns 1, but a missing folder returns 0 and adds nothing, so the
    // count stays at the kept entry plus four files.
    EXPECT_EQ(listFilesRecursive(L"", entries), 1);
    EXPECT_EQ(listFilesRecursive(nullptr, entries), 1);
    EXPECT_EQ(listFilesRecursive(w("/missing").c_str(), entries), 0);
    EXPECT_EQ(entries.size(), 5u);
}

// ---- MD5 ----

TEST(Md5, StandardVectors) {
    // MD5 works on 64-byte blocks. The 62-character text leaves no room for the padding and length
    // in its first block, and the 80-character one spans two blocks by itself.
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(md5String(c.text), c.digest) << c.text;
    // Null hashes like an empty text, and a std::string is hashed up to its first NUL: the seven
    // bytes below give the digest of "abc".
    EXPECT_EQ(md5String(static_cast<const char*>(nullptr)), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5String(std::string("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");

    // Fed in uneven pieces, across block boundaries, the digest is the same.
    const std::string text(1000, 'q');
    Md5 whole;
    whole.update(text.data(), text.size());
    Md5 pieces;
    // Steps run 1, 4, 13, 40, 24, 73 and so on, between 1 and 97, so the loop moves forward each
    // time. The fifth piece covers bytes 58 to 81 and crosses the first block edge at 64; min()
    // trims the last piece to what is left.
    for (size_t pos = 0, step = 1; pos < text.size(); pos += step, step = step * 3 % 97 + 1)
        pieces.update(text.data() + pos, std::min(step, text.size() - pos));
    EXPECT_EQ(pieces.hexDigest(), whole.hexDigest());
}

TEST_F(TempFolder, Md5OfFiles) {
    write("million", std::string(1000000, 'a'));
    EXPECT_EQ(md5File(w("/million")), "7707d6ae4e027c70eea2a935c2296f21");
    write("abc", "abc");
    EXPECT_EQ(md5File(w("\\abc")), "900150983cd24fb0d6963f7d28e17f72");
    // An empty file has a real digest, which keeps it apart from the empty text returned for a
    // file that cannot be read.
    write("empty", "");
    EXPECT_EQ(md5File(w("/empty")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5File(w("/missing")), "");
    EXPECT_EQ(md5File(w("")), "");  // a folder cannot be read
    EXPECT_EQ(md5File(L""), "");
}

// ---- system ----

TEST(System, LinuxIsNoneOfTheWindowsReleasesOfTheTable) {
    EXPECT_EQ(getOsVersionCode(), 1);
    // Only a 64-bit build is checked, as WOW64 concerns 32-bit processes on 64-bit Windows.
    if (sizeof(void*) == 8) {
        EXPECT_FALSE(isWow64());
    }
}

}  // namespace
