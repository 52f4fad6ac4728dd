// The two sites and the deployment table of their hosts.
#include <gtest/gtest.h>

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

TEST(SiteHostTable, ReadsGoodLinesAndIgnoresTheRest) {
    const std::string path = std::string(std::getenv("VELMOR_HOME")) + "/sites-test.conf";
    {
        std::ofstream out(path);
        out << "  # comment line\n"
               "com 10.0.0.1:8443 push.test:9443   # trailing comment\n"
               "cn https://evil.example/x push.cn\n"  // a URL is not a host: ignored
               "xx a b\n"
               "cn onlytwo\n"
               "cn a b c\n";
    }
    SiteHostTable t = SiteHostTable::loadFile(path);
    EXPECT_EQ(t.com.webHost, "10.0.0.1:8443");
    EXPECT_EQ(t.com.pushHost, "push.test:9443");
    EXPECT_EQ(t.cn.webHost, SiteHostTable().cn.webHost);  // built-in host kept
    EXPECT_EQ(t.cn.pushHost, SiteHostTable().cn.pushHost);

    // A push host with its own port replaces the standard port.
    ExchangeList sites(t);
    EXPECT_EQ(sites.get("com")->pushUrl, "https://push.test:9443");
    EXPECT_EQ(sites.get("cn")->pushUrl, "https://" + SiteHostTable().cn.pushHost + ":10442");

    SiteHostTable missing = SiteHostTable::loadFile(path + ".absent");
    EXPECT_EQ(missing.com.webHost, SiteHostTable().com.webHost);
}
