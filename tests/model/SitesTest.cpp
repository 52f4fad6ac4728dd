// The two sites and the deployment table of their hosts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "core/Exception.h"
#include "model/ExchangeList.h"

using namespace Velmor::NData;
using Velmor::OS::Exception;

namespace {
// The whole literal, NUL bytes included.
template <size_t N>
std::string withNul(const char (&text)[N]) {
    return std::string(text, N - 1);
}
}  // namespace

TEST(ExchangeList, TwoSitesWithTheirFixedValues) {
    ExchangeList* sites = ExchangeList::getInstance();
    ASSERT_EQ(sites->size(), 2);
    EXPECT_EQ(sites->get(0)->siteCode, "cn");
    EXPECT_EQ(sites->get(1)->siteCode, "com");
    EXPECT_EQ(sites->getCurrentIndex(), -1);

    auto cn = sites->get("cn");
    EXPECT_EQ(cn->displayName, L"中国站");
    EXPECT_EQ(cn->currency, L"CNY");
    EXPECT_EQ(cn->getCurrencySign(), L"\u00A5");
    auto com = sites->get("com");
    EXPECT_EQ(com->displayName, L"国际站");
    EXPECT_EQ(com->currency, L"USD");
    EXPECT_EQ(com->getCurrencySign(), L"$");

    // The test deployment puts both sites on loopback.
    for (auto site : {cn, com}) {
        EXPECT_EQ(site->webHost, "127.0.0.1");
        EXPECT_EQ(site->pushUrl, "https://127.0.0.1:10442");
        EXPECT_EQ(site->registerUrl, L"https://127.0.0.1/user/register.do");
        EXPECT_EQ(site->resetPasswordUrl, L"https://127.0.0.1/user/reset.do");
    }
    EXPECT_THROW(sites->get("CN"), Exception);
    EXPECT_THROW(sites->get(""), Exception);
}

TEST(SiteHostTable, ReadsItsLinesOverTheBuiltInHosts) {
    const std::string path = std::string(std::getenv("VELMOR_HOME")) + "/sites-test.conf";
    std::ofstream(path) << "  # comment line\n\ncom 10.0.0.1:8443 push.test:9443   # trailing comment\n"
                           "cn web.test push.cn.test\n";
    SiteHostTable t = SiteHostTable::loadFile(path);
    EXPECT_EQ(t.com.webHost, "10.0.0.1:8443");
    EXPECT_EQ(t.com.pushHost, "push.test:9443");
    EXPECT_EQ(t.cn.webHost, "web.test");
    EXPECT_EQ(t.cn.pushHost, "push.cn.test");

    // A push host with its own port replaces the standard port.
    ExchangeList sites(t);
    EXPECT_EQ(sites.get("com")->pushUrl, "https://push.test:9443");
    EXPECT_EQ(sites.get("cn")->pushUrl, "https://push.cn.test:10442");
}

TEST(SiteHostTable, AnythingButAWholeLineIsAnErrorNamingTheLine) {
    const std::string path = std::string(std::getenv("VELMOR_HOME")) + "/sites-bad.conf";
    struct Case {
        std::string line;
        const char* says;
    };
    const Case cases[] = {
        {"cn localhost:8443", "site cn has no push host"},
        {"cn", "site cn has no web host"},
        {"cn https://evil.example/x push.cn", "\"https://evil.example/x\" is not a host name"},
        {"cn a.test b@c", "\"b@c\" is not a host name"},
        {"xx a b", "\"xx\" is not a site"},
        {"cn a b c", "\"c\" follows the push host"},
        // Which of two lines for a site would hold is a guess: neither does.
        {"com c.test d.test", "a second line for the site com (the first is line 2)"},
        {"cn a.test:0 b.test", "\"a.test:0\" has a port out of range (1 to 65535)"},
        {"cn a.test b.test:65536", "\"b.test:65536\" has a port out of range"},
        {"cn a.test:99999999999999999999 b.test", "has a port out of range"},
        {"cn a.test:https b.test", "\"a.test:https\" has a port that is not a number"},
        {"cn a.test:-1 b.test", "\"a.test:-1\" has a port that is not a number"},
        {"cn a.test: b.test", "\"a.test:\" has a port that is not a number"},
        // A NUL byte shows as such, and the message goes on past it.
        {withNul("cn we\0b.test push.test"), "\"we\\x00b.test\" is not a host name"},
        {withNul("c\0n a b"), "\"c\\x00n\" is not a site"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::ofstream(path, std::ios::binary) << "# deployment\ncom a.test b.test\n" << c.line << "\n";
        try {
            SiteHostTable::loadFile(path);
            ADD_FAILURE() << "accepted";
        } catch (const SiteTableError& e) {
            // Read as the program prints it: up to the first NUL.
            const std::string what = e.what();
            EXPECT_NE(what.find(path + " line 3: "), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
            EXPECT_NE(what.find("(a line is \"site web-host push-host\", the site cn or com)"), std::string::npos)
                << "the message is cut: " << what;
        }
    }
    // The ports at either end of the range are ports; one written with leading zeros is its
    // number, for the web host and the push link alike.
    std::ofstream(path) << "cn a.test:1 b.test:65535\ncom a.test:00443 b.test:00047352\n";
    const SiteHostTable ends = SiteHostTable::loadFile(path);
    EXPECT_EQ(ends.cn.webHost, "a.test:1");
    EXPECT_EQ(ends.cn.pushHost, "b.test:65535");
    EXPECT_EQ(ends.com.webHost, "a.test:443");
    EXPECT_EQ(ends.com.pushHost, "b.test:47352");
    EXPECT_EQ(ExchangeList(ends).get("com")->pushUrl, "https://b.test:47352");

    // A file that is not there: an error when named, the built-in hosts when only looked for.
    // Only that: a file that is there names hosts, and half of them would be the production
    // ones.
    EXPECT_THROW(SiteHostTable::loadFile(path + ".absent"), SiteTableError);
    EXPECT_EQ(SiteHostTable::loadFile(path + ".absent", false).com.webHost, SiteHostTable().com.webHost);
    const std::string named = std::getenv("VELMOR_SITES_FILE");
    setenv("VELMOR_SITES_FILE", (path + ".absent").c_str(), 1);
    EXPECT_THROW(SiteHostTable::load(), SiteTableError);
    setenv("VELMOR_SITES_FILE", named.c_str(), 1);
}

TEST(SiteHostTable, AFileThatIsThereButIsNoWholeTableIsAnErrorEvenWhereAbsentWouldDo) {
    const std::string home = std::getenv("VELMOR_HOME");
    const std::string folder = home + "/sites-folder.conf";
    ::mkdir(folder.c_str(), 0700);
    const std::string notUnder = home + "/sites-plain/sites.conf";  // a file where a folder should be
    std::ofstream(home + "/sites-plain") << "x";
    struct Case {
        std::string path;
        const char* content;  // written when not null
        const char* says;
    };
    // A link is there, whether or not what it points to is: never the production hosts.
    const std::string dangling = home + "/sites-link.conf";
    ::unlink(dangling.c_str());
    ASSERT_EQ(::symlink((home + "/sites-moved-away.conf").c_str(), dangling.c_str()), 0);
    const Case cases[] = {
        {folder, nullptr, "is a folder"},
        {dangling, nullptr, "is a symbolic link to a file that is not there"},
        {notUnder, nullptr, "cannot be read (Not a directory)"},
        {home + "/sites-empty.conf", "", "names no site"},
        {home + "/sites-comments.conf", "# nothing but this\n\n", "names no site"},
        {home + "/sites-cn.conf", "cn 127.0.0.1 127.0.0.1\n", "names only the site cn"},
        {home + "/sites-com.conf", "com 127.0.0.1 127.0.0.1\n", "names only the site com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.content) std::ofstream(c.path) << c.content;
        for (bool mustExist : {true, false}) {
            try {
                SiteHostTable::loadFile(c.path, mustExist);
                ADD_FAILURE() << "accepted";
            } catch (const SiteTableError& e) {
                const std::string what = e.what();
                EXPECT_NE(what.find(c.path), std::string::npos) << what;
                EXPECT_NE(what.find(c.says), std::string::npos) << what;
            }
        }
    }
}
