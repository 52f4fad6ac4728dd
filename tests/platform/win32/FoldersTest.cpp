// The program's folders: every edge rule of the environment and user-dirs.dirs, in one
// place. The core's folder functions hand these same answers on (its tests check that only).

#include "platform/win32/Folders.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

using namespace Velmor::Platform;

namespace {

const char* const kVariables[] = {"VELMOR_HOME", "XDG_DATA_HOME", "HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"};

// Sets the folder variables per case and puts the test run's values back afterwards; a
// scratch folder stands in for the configuration folder.
class Folders : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::make_pair(true, std::string(v)) : std::make_pair(false, std::string()));
        }
        char tmpl[] = "/tmp/velmor-folders-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i) set(kVariables[i], saved_[i].first ? saved_[i].second.c_str() : nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    static void set(const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // "<root>" in a text stands for the scratch folder, "<pw>" for the home folder of the
    // password database.
    std::string expand(std::string text) const {
        for (auto [token, value] : {std::make_pair(std::string("<root>"), root_), std::make_pair(std::string("<pw>"), passwdHome())}) {
            for (size_t at; (at = text.find(token)) != std::string::npos;) text.replace(at, token.size(), value);
        }
        return text;
    }
    static std::string passwdHome() {
        const struct passwd* pw = ::getpwuid(::getuid());
        return pw && pw->pw_dir ? pw->pw_dir : "";
    }
    void setExpanded(const char* name, const char* value) { set(name, value ? expand(value).c_str() : nullptr); }

    std::string root_;
    std::vector<std::pair<bool, std::string>> saved_;
};

TEST_F(Folders, ApplicationFolderTakesVelmorHomeThenAnAbsoluteXdgDataHomeThenHome) {
    const struct {
        const char* velmorHome;
        const char* xdgDataHome;
        const char* home;
        const char* dataHome;
        const char* app;
    } cases[] = {
        {"/srv/velmor-test//", "/x/data", "/home/u", "/x/data", "/srv/velmor-test"},
        // Windows separators, doubled and trailing, as a test script may write them.
        {"\\srv\\\\velmor\\test\\", nullptr, "/home/u", "/home/u/.local/share", "/srv/velmor/test"},
        {"", "/x/data", "/home/u", "/x/data", "/x/data/Velmor"},  // empty is unset
        {nullptr, "/x/data/", "/home/u", "/x/data", "/x/data/Velmor"},
        // A relative XDG_DATA_HOME is invalid and ignored.
        {nullptr, "rel/data", "/home/u", "/home/u/.local/share", "/home/u/.local/share/Velmor"},
        {nullptr, nullptr, "/home/u/", "/home/u/.local/share", "/home/u/.local/share/Velmor"},
        {nullptr, "", "/", "/.local/share", "/.local/share/Velmor"},
        // Without HOME the password database says where home is (never a shared folder).
        {nullptr, nullptr, nullptr, "<pw>/.local/share", "<pw>/.local/share/Velmor"},
        {nullptr, nullptr, "", "<pw>/.local/share", "<pw>/.local/share/Velmor"},
    };
    for (const auto& c : cases) {
        set("VELMOR_HOME", c.velmorHome);
        set("XDG_DATA_HOME", c.xdgDataHome);
        set("HOME", c.home);
        const std::string row = std::string(c.velmorHome ? c.velmorHome : "-") + " | " +
                                (c.xdgDataHome ? c.xdgDataHome : "-") + " | " + (c.home ? c.home : "-");
        EXPECT_EQ(dataHomeFolder(), expand(c.dataHome)) << row;
        EXPECT_EQ(applicationFolder(), expand(c.app)) << row;
    }
}

TEST_F(Folders, DocumentsComeFromTheVariableThenUserDirsThenHome) {
    const struct {
        const char* home;
        const char* configHome;       // XDG_CONFIG_HOME
        const char* userDirs;         // written to <root>/user-dirs.dirs, none when null
        const char* documentsVariable;  // XDG_DOCUMENTS_DIR
        const char* docs;
    } cases[] = {
        {"/home/u", "<root>", nullptr, nullptr, "/home/u/Documents"},
        {"/home/u", "<root>", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n",
         nullptr, "/home/u/Docs"},
        {"/home/u/", "<root>", "XDG_DOCUMENTS_DIR=\"$HOME/Docs/\"\n", nullptr, "/home/u/Docs"},
        {"/home/u", "<root>", "  XDG_DOCUMENTS_DIR=\"/data/\xE6\x96\x87\xE6\xA1\xA3\"\n", nullptr,
         "/data/\xE6\x96\x87\xE6\xA1\xA3"},
        // Shell syntax: the last assignment wins.
        {"/home/u", "<root>", "XDG_DOCUMENTS_DIR=\"/first\"\nXDG_DOCUMENTS_DIR=\"$HOME/second\"\n", nullptr,
         "/home/u/second"},
        // Invalid lines are ignored: relative, another variable that begins with $HOME, unquoted.
        {"/home/u", "<root>", "XDG_DOCUMENTS_DIR=\"relative/docs\"\n", nullptr, "/home/u/Documents"},
        {"/home/u", "<root>", "XDG_DOCUMENTS_DIR=\"$HOMEDIR/x\"\n", nullptr, "/home/u/Documents"},
        {"/home/u", "<root>", "XDG_DOCUMENTS_DIR=/unquoted\n", nullptr, "/home/u/Documents"},
        // Without HOME, "$HOME" and the fallback are the password database's home.
        {nullptr, "<root>", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", nullptr, "<pw>/Docs"},
        {nullptr, "<root>", nullptr, nullptr, "<pw>/Documents"},
        // A relative XDG_CONFIG_HOME is ignored: user-dirs.dirs is read from $HOME/.config.
        {"<root>/home", "relative", nullptr, nullptr, "<root>/home/Docs-from-home-config"},
        // The variable itself, when absolute, wins over the file.
        {"/home/u", "<root>", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", "/srv/reports/", "/srv/reports"},
        {"/home/u", "<root>", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", "reports", "/home/u/Docs"},
    };
    std::filesystem::create_directories(root_ + "/home/.config");
    std::ofstream(root_ + "/home/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Docs-from-home-config\"\n";
    for (const auto& c : cases) {
        std::filesystem::remove(root_ + "/user-dirs.dirs");
        if (c.userDirs) std::ofstream(root_ + "/user-dirs.dirs") << c.userDirs;
        setExpanded("HOME", c.home);
        setExpanded("XDG_CONFIG_HOME", c.configHome);
        set("XDG_DOCUMENTS_DIR", c.documentsVariable);
        EXPECT_EQ(documentsFolder(), expand(c.docs))
            << (c.home ? c.home : "-") << " | " << (c.userDirs ? c.userDirs : "-") << " | "
            << (c.documentsVariable ? c.documentsVariable : "-");
    }
}

TEST(FoldersExecutable, IsTheRunningProgramsFolder) {
    const std::string dir = executableFolder();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/');
    EXPECT_NE(dir.back(), '/');
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(exe, static_cast<size_t>(n)).rfind(dir + "/", 0), 0u);
    struct stat st;
    EXPECT_EQ(::stat(dir.c_str(), &st), 0);
}

TEST(FoldersSeparators, RunsBecomeOneSlashAndTrailingOnesGo) {
    const struct {
        const char* in;
        const char* unified;
        const char* stripped;
    } cases[] = {
        {"\\a\\\\b//c\\", "/a/b/c/", "/a/b/c"}, {"/", "/", "/"}, {"\\\\", "/", "/"}, {"", "", ""}, {"a", "a", "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unifySeparators(std::string(c.in)), c.unified) << c.in;
        EXPECT_EQ(stripTrailingSeparators(unifySeparators(std::string(c.in))), c.stripped) << c.in;
    }
    EXPECT_EQ(unifySeparators(std::wstring(L"C:\\x\\\\\u4EF7")), L"C:/x/\u4EF7");
}

}  // namespace
