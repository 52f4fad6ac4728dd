// The two sites and the deployment table of their hosts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "core/Exception.h"
#include "model/ExchangeList.h"

using namespace Velmor::NData;
using Velmor::OS::Exception;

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
        const char* line;
        const char* says;
    };
    const Case cases[] = {
        {"cn localhost:8443", "site cn has no push host"},
        {"cn", "site cn has no web host"},
        {"cn https://evil.example/x push.cn", "\"https://evil.example/x\" is not a host name"},
        {"com a.test b@c", "\"b@c\" is not a host name"},
        {"xx a b", "\"xx\" is not a site"},
        {"cn a b c", "\"c\" follows the push host"},
    };
    for (const Case& c : cases) {
        std::ofstream(path) << "# deployment\ncom a.test b.test\n" << c.line << "\n";
        try {
            SiteHostTable::loadFile(path);
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const SiteTableError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(path + " line 3: "), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }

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
    const Case cases[] = {
        {folder, nullptr, "is a folder"},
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
