// What keeps every request from going through is said, once, for the title band: a CA bundle
// that is missing or holds no certificate, a server the bundle does not trust, replies that
// cannot be read. Against the loopback exchange over real TLS.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "rest/requests/LoginRequests.h"
#include "rest/transport/HttpsExchange.h"
#include "rest/transport/RestLinkNotice.h"
#include "rest/transport/TransportExceptions.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/TestCertificates.h"

using namespace Velmor;
using namespace Velmor::API;
using namespace Velmor::Testing;
using Trouble = RestLinkNotice::Trouble;

namespace {

class RestLinkNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        HttpsExchange::setSettings(simSettings());
        resetSim();
        // Whatever other tests of the suite left: one readable reply clears it.
        ASSERT_EQ(userInfo().successCount, 1);
        ASSERT_EQ(notice().trouble(), Trouble::None);
        said = notice().changed.subscribe([this](const RestLinkNotice& n) { texts.push_back(n.text()); });
    }
    void TearDown() override {
        said.reset();
        HttpsExchange::setSettings(simSettings());
        userInfo();
    }
    static RestLinkNotice& notice() { return RestLinkNotice::instance(); }
    static Delivery<UserInfoRequest> userInfo() {
        return run(new UserInfoRequest(), UserInfoRequest::Url::create("cn"));
    }

    std::vector<std::wstring> texts;
    OS::Subscription said;
};

}  // namespace

TEST_F(RestLinkNoticeTest, AnUnusableCaBundleOrAnUntrustedServerIsSaidOnceUntilARequestIsVerified) {
    TempDir dir;
    std::ofstream(dir.file("garbage.pem")) << "not a certificate\n";
    std::ofstream(dir.file("empty.pem"));
    auto otherCa = TestCertificates::makeCa(dir.path(), "other", "Some Other CA");
    struct Case {
        const char* what;
        std::string caPath;
        Trouble trouble;
        const wchar_t* names;  // a word the line must hold
    };
    const Case cases[] = {
        {"a missing root.pem", dir.file("missing.pem"), Trouble::CaBundle, L"root.pem"},
        {"a root.pem without a certificate", dir.file("garbage.pem"), Trouble::CaBundle, L"root.pem"},
        {"an empty root.pem", dir.file("empty.pem"), Trouble::CaBundle, L"root.pem"},
        {"a folder for root.pem", dir.path(), Trouble::CaBundle, L"root.pem"},
        {"no root.pem at all", "", Trouble::CaBundle, L"root.pem"},
        {"a root.pem that does not trust the server", otherCa.cert, Trouble::Untrusted, L"证书"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        texts.clear();
        auto s = simSettings();
        s.caPath = c.caPath;
        HttpsExchange::setSettings(s);
        // However many requests fail for it, it is said once.
        for (int i = 0; i < 4; ++i) {
            auto d = userInfo();
            ASSERT_TRUE(d.failure);
            EXPECT_TRUE(d.failure->isInstanceOf(ConnectionException::classId));
        }
        EXPECT_EQ(notice().trouble(), c.trouble);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(c.names), std::wstring::npos);
        EXPECT_EQ(texts[0], notice().text());
        // Mended: the next verified request ends it.
        HttpsExchange::setSettings(simSettings());
        EXPECT_EQ(userInfo().successCount, 1);
        EXPECT_EQ(notice().trouble(), Trouble::None);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1], L"");
    }
}

TEST_F(RestLinkNoticeTest, RepliesThatCannotBeReadAreSaidFromTheThirdInARowUntilOneIsRead) {
    const char* unreadable[] = {
        R"({"body":"<html><body>Down for maintenance</body></html>"})",
        R"({"status":502,"body":"Bad Gateway"})",
        R"({"body":""})",
    };
    for (const char* s : unreadable) script("api/userinfo.do", s);
    for (int i = 0; i < RestLinkNotice::kUnreadableInARow - 1; ++i) {
        userInfo();
        EXPECT_EQ(notice().trouble(), Trouble::None) << "one bad reply says nothing yet";
    }
    userInfo();
    EXPECT_EQ(notice().trouble(), Trouble::Unreadable);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(L"无法读取"), std::wstring::npos);
    // Failures that are no answer at all neither add to it nor end it.
    script("api/userinfo.do", R"({"close":true})");
    userInfo();
    EXPECT_EQ(notice().trouble(), Trouble::Unreadable);
    EXPECT_EQ(texts.size(), 1u);
    // A reply that is read ends it, and a single bad one after it says nothing again.
    EXPECT_EQ(userInfo().successCount, 1);
    EXPECT_EQ(notice().trouble(), Trouble::None);
    script("api/userinfo.do", R"({"body":"<html></html>"})");
    userInfo();
    EXPECT_EQ(notice().trouble(), Trouble::None);
    EXPECT_EQ(texts, (std::vector<std::wstring>{texts[0], L""}));
}
