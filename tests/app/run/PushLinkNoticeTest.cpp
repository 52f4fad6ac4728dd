// The notice of the main frame's title band while a site's market connection is down: on the
// loop's virtual clock with the states given by hand, and once over real links to the loopback
// exchange, cut and taken back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/PushLinkNotice.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/win32.h"
#include "push/ExchangeSioClientMap.h"
#include "push/PushTargets.h"
#include "tests/support/PumpLoop.h"
#include "tests/support/SimEnvironment.h"

using namespace Velmor;
using SIO::SioClientState;

namespace {

uint64_t now() { return Platform::MessageLoopClock::now(); }

// Keeps each text the notice shows, in order, so a test can count them as well as read the last.
// The callback from show() holds this object's address, so a Shown must stay where it is for as
// long as the notice may call it.
struct Shown {
    std::vector<std::wstring> texts;
    PushLinkNotice::Show show() {
        return [this](const std::wstring& text) { texts.push_back(text); };
    }
};

class PushLinkNoticeTest : public ::testing::Test {
protected:
    // Both sites start open, so each test begins with an empty text and nothing shown yet, and the
    // next state given is a change from a working link.
    void SetUp() override {
        notice = std::make_unique<PushLinkNotice>(shown.show());
        set("cn", SIO::SIO_OPEN);
        set("com", SIO::SIO_OPEN);
    }
    // The notice goes first, so whatever is still queued in the loop runs out without it and does
    // not reach the next test.
    void TearDown() override {
        notice.reset();
        Platform::TestLoop::runUntilIdle();
    }
    // Stands in for a link's report. With keep false the end was asked for; staleSince is a time
    // on the loop's clock, and the open states leave it at 0.
    void set(const std::string& site, SioClientState state, bool keep = true, uint64_t staleSince = 0) {
        notice->update(site, site == "cn" ? L"中国站" : L"国际站", state, keep, staleSince);
    }

    // Declared before the notice, so it is destroyed after the notice that calls into it.
    Shown shown;
    std::unique_ptr<PushLinkNotice> notice;
};

}  // namespace

TEST_F(PushLinkNoticeTest, ADroppedSiteIsNamedWithItsSecondsCountedOnTheLoopClockUntilItIsOpen) {
    EXPECT_EQ(notice->text(), L"");
    EXPECT_TRUE(shown.texts.empty());

    set("cn", SIO::SIO_RECONNECTING, true, now() - 400);
    EXPECT_EQ(notice->text(), L"中国站行情连接中断，正在重连…（0 秒）");
    // The drop was dated 400 ms back, yet the text still says 0 just before the first tick and 1
    // on it: the wording changes with the tick.
    Platform::TestLoop::advance(PushLinkNotice::kTickMs - 1);
    EXPECT_EQ(notice->text(), L"中国站行情连接中断，正在重连…（0 秒）");
    Platform::TestLoop::advance(1);
    EXPECT_EQ(notice->text(), L"中国站行情连接中断，正在重连…（1 秒）");
    Platform::TestLoop::advance(11 * PushLinkNotice::kTickMs);
    EXPECT_EQ(notice->text(), L"中国站行情连接中断，正在重连…（12 秒）");
    // Every retry reports the link again: the count goes on from the drop.
    set("cn", SIO::SIO_RECONNECTING, true, now());
    set("cn", SIO::SIO_CONNECTING, true, now());
    EXPECT_EQ(notice->text(), L"中国站行情连接中断，正在重连…（12 秒）");

    set("cn", SIO::SIO_OPEN);
    EXPECT_EQ(notice->text(), L"");
    // Each text was shown once, and nothing ticks any more.
    const size_t count = shown.texts.size();
    // One text for 0 seconds, twelve for the ticks from 1 to 12, and the empty one on opening. The
    // two retry reports left the wording as it was and so added none.
    EXPECT_EQ(count, 1u + 12u + 1u);
    EXPECT_EQ(shown.texts.back(), L"");
    Platform::TestLoop::advance(5 * PushLinkNotice::kTickMs);
    EXPECT_EQ(shown.texts.size(), count);
}

TEST_F(PushLinkNoticeTest, BothSitesDownNameNoSiteAndCountFromTheEarlierDrop) {
    set("com", SIO::SIO_RECONNECTING, true, now());
    Platform::TestLoop::advance(3 * PushLinkNotice::kTickMs);
    EXPECT_EQ(notice->text(), L"国际站行情连接中断，正在重连…（3 秒）");
    set("cn", SIO::SIO_RECONNECTING, true, now());
    EXPECT_EQ(notice->text(), L"行情连接中断，正在重连…（3 秒）");
    set("com", SIO::SIO_OPEN);
    // Each site keeps its own drop time: with "com" open again the count falls from 3 to 0, since
    // "cn" dropped at this very moment of the clock.
    EXPECT_EQ(notice->text(), L"中国站行情连接中断，正在重连…（0 秒）");
    set("cn", SIO::SIO_OPEN);
    EXPECT_EQ(notice->text(), L"");
}

TEST_F(PushLinkNoticeTest, WhichStatesMeanTheSiteIsDown) {
    struct Case {
        const char* what;
        std::vector<SioClientState> states;
        // Given with each state of the case, not just the last one.
        bool keep;
        bool down;
    };
    // Connecting does not decide by itself: it leaves a site up after NEW, but down after a drop
    // or a failure. A closed link counts as down only if keep is true.
    const Case cases[] = {
        {"a first connect", {SIO::SIO_NEW, SIO::SIO_CONNECTING}, true, false},
        {"a drop", {SIO::SIO_RECONNECTING}, true, true},
        {"a drop, then connecting again", {SIO::SIO_RECONNECTING, SIO::SIO_CLOSED, SIO::SIO_CONNECTING}, true, true},
        {"a failure before the first open", {SIO::SIO_CONNECTING, SIO::SIO_FAILED}, true, true},
        {"a failure, then connecting again", {SIO::SIO_FAILED, SIO::SIO_CONNECTING}, true, true},
        {"an end nobody asked for", {SIO::SIO_CLOSED}, true, true},
        {"a close asked for", {SIO::SIO_CLOSED}, false, false},
        {"a drop, then a close asked for", {SIO::SIO_RECONNECTING, SIO::SIO_CLOSED}, false, false},
    };
    // One notice serves all the cases, so opening the site first clears what the case before left
    // behind.
    for (const Case& c : cases) {
        set("cn", SIO::SIO_OPEN);
        for (SioClientState s : c.states) set("cn", s, c.keep, now());
        EXPECT_EQ(!notice->text().empty(), c.down) << c.what;
    }
}

TEST(PushLinkNoticeLinkTest, RealLinksCutAndTakenBackShowThenClearTheNotice) {
    auto& sim = Testing::SimEnvironment::sim();
    sim.control("push/refuse", "{\"ms\":0}");
    auto sites = std::make_unique<SIO::ExchangeSioClientMap>();
    sites->build(std::make_shared<SIO::PushTargets>());
    auto bothOpen = [&] {
        return sites->get("cn")->getState() == SIO::SIO_OPEN && sites->get("com")->getState() == SIO::SIO_OPEN;
    };
    Testing::pumpUntil(bothOpen);
    // Declared outside the block because the notice writes to it through a reference; the notice
    // ends with the block, before the links are closed.
    std::vector<std::wstring> texts;
    {
        PushLinkNotice notice([&](const std::wstring& text) { texts.push_back(text); });
        notice.follow(*sites->get("cn"));
        notice.follow(*sites->get("com"));
        EXPECT_EQ(notice.text(), L"");

        // Refusing comes before the cut. The other way round, a quick retry could open one link
        // again before the wait below sees both reconnecting.
        sim.control("push/refuse", "{\"ms\":600000}");
        sim.control("push/drop");
        Testing::pumpUntil([&] {
            return sites->get("cn")->getState() == SIO::SIO_RECONNECTING &&
                   sites->get("com")->getState() == SIO::SIO_RECONNECTING;
        });
        EXPECT_EQ(notice.text(), L"行情连接中断，正在重连…（0 秒）");
        Platform::TestLoop::advance(7 * PushLinkNotice::kTickMs);
        EXPECT_EQ(notice.text(), L"行情连接中断，正在重连…（7 秒）");

        sim.control("push/refuse", "{\"ms\":0}");
        // The test asks for no connection here: the clients' own retries open the links once they
        // are accepted.
        Testing::pumpUntil(bothOpen);
        EXPECT_EQ(notice.text(), L"");
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), L"");
    }
    // Waits until both links have closed, so the map is not destroyed in the middle of a close.
    for (const char* site : {"cn", "com"}) sites->get(site)->close();
    Testing::pumpUntil([&] {
        return sites->get("cn")->getState() == SIO::SIO_CLOSED && sites->get("com")->getState() == SIO::SIO_CLOSED;
    });
}
