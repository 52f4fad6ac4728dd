// Frames and the frame manager: which coin each frame shows as accounts and coins change.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CoinList.h"
#include "model/FrameManager.h"
#include "tests/model/TestSupport.h"

using namespace Velmor::NData;
using Velmor::OS::Exception;

namespace {

struct Frames : ::testing::Test {
    AccountList accounts;
    CoinList coins;
    FrameManager manager{accounts, coins};
    std::vector<int> counts;
    std::vector<std::string> coinChanges;
    Velmor::OS::Subscription countSub = manager.framesChanged.subscribe([this](int n) { counts.push_back(n); });

    std::shared_ptr<Frame> add(const std::string& name) {
        auto f = manager.addFrame(name, nullptr);
        watch(*f);
        return f;
    }
    std::vector<Velmor::OS::Subscription> subs;
    void watch(Frame& f) {
        subs.push_back(f.coinChanged.subscribe(
            [this](Frame& fr) { coinChanges.push_back(fr.getName() + "=" + fr.coinKey); }));
    }
    std::shared_ptr<Account> account(const std::string& site, const std::string& name) {
        auto a = std::make_shared<Account>(name, site);
        accounts.add(a);
        return a;
    }
    void makeCurrent(const std::shared_ptr<Account>& a) { accounts.setCurrentIndex(accounts.indexOf(a)); }
};

}  // namespace

TEST(Frame, NamesFrame0ToFrame5AndNothingElse) {
    for (const char* ok : {"frame0", "frame5"}) EXPECT_NO_THROW(Frame(ok, nullptr));
    for (const char* bad : {"frame6", "frame-1", "window0", "frame12"}) EXPECT_THROW(Frame(bad, nullptr), Exception) << bad;
    Frame f("frame3", nullptr);
    EXPECT_EQ(f.getFrameIndex(), 3);
    EXPECT_EQ(f.coinKey, "");
    EXPECT_EQ(f.chartFlags[Frame::kShowOrderBook], 1);
    EXPECT_EQ(f.chartFlags[Frame::kShowTradeHistory], 1);
    EXPECT_EQ(f.chartFlags[Frame::kShowTools], 0);
    EXPECT_EQ(f.templateSlot, nullptr);
}

TEST(Frame, SetCoinKeyTellsOnlyAChange) {
    Frame f("frame0", nullptr);
    int told = 0;
    auto sub = f.coinChanged.subscribe([&](Frame& fr) {
        ++told;
        EXPECT_EQ(fr.coinKey, "cn.LTC");
    });
    f.setCoinKey("cn.LTC");
    f.setCoinKey("cn.LTC");
    EXPECT_EQ(told, 1);
}

TEST_F(Frames, ANewFrameShowsTheBtcOfTheCurrentAccountsSite) {
    EXPECT_EQ(add("frame0")->coinKey, "cn.BTC");
    makeCurrent(account("com", "alice"));
    EXPECT_EQ(add("frame1")->coinKey, "com.BTC");
    EXPECT_EQ(counts, (std::vector<int>{1, 2}));
    EXPECT_EQ(manager.getFrame("frame1")->getFrameIndex(), 1);
    EXPECT_THROW(manager.getFrame("frame2"), Exception);
    EXPECT_THROW(manager.addFrame("frame6", nullptr), Exception);
    EXPECT_EQ(counts.size(), 2u);
}

// The chart's template registry stands behind the lookup; here six distinct addresses stand
// for its slots (the model never looks into one).
TEST_F(Frames, ANewFrameTakesItsTemplateSlotFromTheAttachedLookup) {
    int marks[6] = {};
    const auto slot = [&marks](int index) { return reinterpret_cast<Velmor::Chart::TemplateSlot*>(&marks[index]); };
    std::vector<int> asked;
    EXPECT_EQ(add("frame0")->templateSlot, nullptr) << "nothing attached yet";
    manager.attachTemplateSlots([&](int index) {
        asked.push_back(index);
        return slot(index);
    });
    EXPECT_EQ(add("frame4")->templateSlot, slot(4));
    EXPECT_THROW(manager.addFrame("frame6", nullptr), Exception);
    EXPECT_EQ(asked, std::vector<int>{4}) << "no slot is looked up for a frame index out of range";
    EXPECT_EQ(manager.getFrame("frame0")->templateSlot, nullptr) << "a frame keeps the slot it was made with";
    manager.attachTemplateSlots(nullptr);
    EXPECT_EQ(add("frame2")->templateSlot, nullptr) << "taken back";
}

TEST_F(Frames, AddingAFrameTwiceReplacesItAndRemovingCounts) {
    auto first = add("frame3");
    auto second = add("frame3");
    EXPECT_NE(first, second);
    EXPECT_EQ(manager.getFrame("frame3"), second);
    manager.removeFrame("frame3");
    manager.removeFrame("frame3");  // unknown now: nothing
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 0}));
}

TEST_F(Frames, Frame0FollowsTheCurrentAccountToItsSite) {
    auto cn = account("cn", "bob");
    auto cn2 = account("cn", "carol");
    auto com = account("com", "bob");
    auto main = add("frame0");
    auto detached = add("frame1");
    main->setCoinKey("cn.LTC");
    coinChanges.clear();

    makeCurrent(cn);  // same site: cn.LTC stays
    makeCurrent(cn2);
    EXPECT_EQ(main->coinKey, "cn.LTC");
    makeCurrent(com);  // the other site: its BTC, once
    EXPECT_EQ(main->coinKey, "com.BTC");
    EXPECT_EQ(detached->coinKey, "cn.BTC");
    accounts.setCurrentIndex(-1);  // none: nothing
    EXPECT_EQ(main->coinKey, "com.BTC");
    EXPECT_EQ(coinChanges, (std::vector<std::string>{"frame0=com.BTC"}));
}

// A logout (a session that expired, the trader's logout) moves the selection on by itself:
// the chart stays on its coin even when the next account is of the other site. The trader
// choosing an account afterwards moves it as before.
TEST_F(Frames, Frame0KeepsItsCoinWhenALogoutMovesTheSelection) {
    AccountManager logins(accounts);
    const auto logIn = [&](const std::string& site, const std::string& name) {
        return accounts.find(logins.login(site, name, false, nullptr));
    };
    auto cn = logIn("cn", "erin");
    auto com = logIn("com", "frank");
    auto main = add("frame0");
    logins.setCurrentAccount(cn);
    main->setCoinKey("cn.LTC");
    coinChanges.clear();

    logins.handleSessionExpired(cn->getName());
    EXPECT_EQ(accounts.getCurrent(), com) << "the other site's account is current now";
    EXPECT_EQ(main->coinKey, "cn.LTC");
    // The trader picks the account again once logged back in: same site, the coin stays.
    logIn("cn", "erin");
    logins.setCurrentAccount(cn);
    EXPECT_EQ(main->coinKey, "cn.LTC");
    // The trader's own switch to the other site still takes the chart there.
    logins.setCurrentAccount(com);
    EXPECT_EQ(main->coinKey, "com.BTC");
    // The last account logged out: none is current, nothing moves.
    logins.logout(cn->getName());
    logins.logout(com->getName());
    EXPECT_EQ(accounts.getCurrentIndex(), -1);
    EXPECT_EQ(coinChanges, (std::vector<std::string>{"frame0=com.BTC"}));
}

// Accounts can become current before the main window made its frame.
TEST_F(Frames, AnAccountChangeWithoutFrame0ChangesNothing) {
    auto detached = add("frame2");
    EXPECT_NO_THROW(makeCurrent(account("com", "dave")));
    EXPECT_EQ(detached->coinKey, "cn.BTC");
}

TEST_F(Frames, ARemovedContractSendsItsFramesToTheSitesBtc) {
    coins.updateBtcFuturesContracts(
        ModelTest::contracts({{"2014092603401", "this_week"}, {"2014122603403", "quarter"}}));
    auto a = add("frame0");
    auto b = add("frame1");
    auto c = add("frame2");
    a->setCoinKey("com.BTC0926");
    b->setCoinKey("com.BTC0926");
    c->setCoinKey("com.BTC1226");
    coinChanges.clear();
    coins.updateBtcFuturesContracts(ModelTest::contracts({{"2014122603403", "quarter"}}));
    EXPECT_EQ(a->coinKey, "com.BTC");
    EXPECT_EQ(b->coinKey, "com.BTC");
    EXPECT_EQ(c->coinKey, "com.BTC1226");
    EXPECT_EQ(coinChanges, (std::vector<std::string>{"frame0=com.BTC", "frame1=com.BTC"}));
}

// A contract whose period moved on (next week became this week) is relabelled in place: the
// frames that show it keep it.
TEST_F(Frames, ARelabelledContractKeepsItsFrames) {
    coins.updateBtcFuturesContracts(ModelTest::contracts({{"2014100303402", "next_week"}}));
    auto a = add("frame0");
    a->setCoinKey("com.BTC1003");
    coinChanges.clear();
    coins.updateBtcFuturesContracts(ModelTest::contracts({{"2014100303402", "this_week"}}));
    ASSERT_EQ(coins.get("com.BTC1003")->symbol, "com.BTCThisWeek");
    EXPECT_EQ(a->coinKey, "com.BTC1003");
    EXPECT_TRUE(coinChanges.empty());
}
