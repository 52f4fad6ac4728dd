// Price alerts against tickers, their rows in myPA.db and the alarm signals.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "model/CoinList.h"
#include "platform/win32/MessageLoopClock.h"
#include "model/PriceAlertManager.h"
#include "model/RawPriceAlertList.h"
#include "model/TickerList.h"
#include "store/PendingSaves.h"
#include "store/PropertyManager.h"
#include "store/SaveRetry.h"
#include "tests/model/StoreModelTestSupport.h"
#include "tests/support/HeldLock.h"
#include "tests/support/VirtualSleepVfs.h"

using namespace Velmor;
using namespace Velmor::NData;
using namespace Velmor::StoreModelTest;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// Drives a chain of coin list, ticker list, alert list and alert manager, and checks what comes
// out at its end. A ticker replaced in the ticker list is compared with the thresholds of that
// coin's alerts; an alert that goes off is announced as replaced, and the manager answers changes
// in the list with alarm signals and with writes to myPA.db. Tests load the alert list first, even
// with no rows, where later changes are to be stored. The last groups make the file refuse writes
// or lock it, then check what is pending, reported and finally stored.
const char kContract[] = "com.BTC0929";

// The defaults describe an alert that goes off above its price, in CNY. Status, sound and flash
// keep the values of a new RawPriceAlert, which the tests below show to be active with both
// signals on.
std::shared_ptr<RawPriceAlert> makeAlert(int id, const std::string& symbol, double price, int below = 0,
                                         int unit = RawPriceAlert::kCny) {
    auto a = std::make_shared<RawPriceAlert>();
    a->id = id;
    a->symbol = symbol;
    a->price = price;
    a->below = below;
    a->price_unit = unit;
    return a;
}

class StoreAlertsTest : public ::testing::Test {
protected:
    // The fixture's members are already built when this runs, so the folder is emptied after the
    // lists and the manager exist but before a test loads or stores anything.
    void SetUp() override {
        Platform::MessageLoopClock::useVirtualTime();
        resetDataFolder();
        // Gives the contract a coin, so that the ticker list has a ticker for tick() to find; the
        // spot coins used here need no such step.
        coins.add(std::make_shared<Coin>(COIN_FUTURES, kContract));
        // The rate behind the contract case in CNY: a last price of 900 counts as 900 x 6.8 =
        // 6120.
        PropertyManager::getInstance()->setDouble("usdCnyRate", 6.8);
        // Records the index of each replaced alert, which is how the tests see which alerts went
        // off and in what order.
        recordReplaced = alerts.replaced.subscribe(
            [this](Util::List<std::shared_ptr<RawPriceAlert>>*, const int& i) { replacedAt.push_back(i); });
        recordAlarm = manager.alarmListeners.subscribe([this](int s) { alarm.push_back(s); });
    }
    // Members are destroyed after TearDown, so work still queued on the loop runs while the lists
    // and the manager it may use are alive.
    void TearDown() override {
        Platform::TestLoop::runUntilIdle();
    }

    // A new ticker of a coin arrives: spot tickers are replaced by a new object, a
    // contract's ticker takes the values in place; either way the list says "replaced".
    void tick(const std::string& key, double last) {
        // The key must have a ticker already: its index is where the new values are set.
        const std::shared_ptr<Ticker> current = tickers.get(key);
        const int index = tickers.indexOf(current);
        if (current->isInstanceOf(FuturesTicker::classId)) {
            current->last = last;
            // Setting the same object again is what announces the change; writing to last alone
            // would tell nobody.
            tickers.set(index, current);
        } else {
            auto t = std::make_shared<SpotTicker>(key);
            t->last = last;
            tickers.set(index, t);
        }
    }
    // A status change the way the windows make one: in place, then set again.
    void setStatus(const std::shared_ptr<RawPriceAlert>& a, int status) {
        a->status = status;
        alerts.set(alerts.indexOf(a), a);
    }
    // An empty load succeeds too, so what a test adds afterwards counts as a change to a loaded
    // list and is stored.
    void loadNothing() { ASSERT_TRUE(alerts.loadAlerts(std::make_shared<RawPriceAlertList::Rows>())); }
    // Each row is {id, status} as text, in order of id: an active alert 6 reads {"6", "0"}.
    static Rows storedStatus() {
        return fileRows("myPA.db", "select id, status from t_priceAlert order by id");
    }

    // The order of declaration matters: each of these four takes a reference to one declared above
    // it, and members are built from top to bottom.
    CoinList coins;
    TickerList tickers{coins};
    RawPriceAlertList alerts{tickers, coins};
    PriceAlertManager manager{alerts};
    std::vector<int> replacedAt;
    std::vector<int> alarm;
    // Declared last and so destroyed first, before the vectors its handler writes to and the list
    // it listens to.
    OS::Subscription recordReplaced;
    OS::Subscription recordAlarm;
};

TEST_F(StoreAlertsTest, AlertsAreSortedByThresholdLaterOnesFirstAmongEquals) {
    loadNothing();
    alerts.add(makeAlert(1, "cn.BTC", 100));
    alerts.add(makeAlert(2, "cn.BTC", 300));
    alerts.add(makeAlert(3, "cn.BTC", 200));
    alerts.add(makeAlert(4, "cn.BTC", 300));
    std::vector<int> ids;
    for (int i = 0; i < alerts.size(); ++i) ids.push_back(alerts.get(i)->id);
    // The highest threshold comes first. Alert 4 equals alert 2 at 300 and was added later, so it
    // goes in front; then come 200 and 100.
    EXPECT_EQ((std::vector<int>{4, 2, 3, 1}), ids);
    EXPECT_EQ(4, alerts.getMaxId());
    // The id alone must be unique: another coin and another price do not make a second 3
    // acceptable.
    EXPECT_THROW(alerts.add(makeAlert(3, "cn.LTC", 1)), OS::Exception);
}

TEST_F(StoreAlertsTest, LoadedAlertsTakeTheOrderOfAddingThemOneByOne) {
    const double prices[] = {100, 300, 200, 300, 200};
    auto rows = std::make_shared<RawPriceAlertList::Rows>();
    for (int i = 0; i < 5; ++i) rows->add(makeAlert(i + 1, "cn.BTC", prices[i]));
    ASSERT_TRUE(alerts.loadAlerts(rows));
    std::vector<int> ids;
    for (int i = 0; i < alerts.size(); ++i) ids.push_back(alerts.get(i)->id);
    // Loading gives the order of single adds: 300 holds 4 before 2, 200 holds 5 before 3, and 100
    // holds 1.
    EXPECT_EQ((std::vector<int>{4, 2, 5, 3, 1}), ids);

    // Into a list that holds alerts already, and with a threshold that is not a number.
    CoinList coins2;
    TickerList tickers2(coins2);
    RawPriceAlertList other(tickers2, coins2);
    other.add(makeAlert(9, "cn.BTC", 250));
    auto more = std::make_shared<RawPriceAlertList::Rows>();
    more->add(makeAlert(1, "cn.BTC", 100));
    // Ordered comparisons with NaN are all false, so a sort that relies on them has no fixed place
    // for this row.
    more->add(makeAlert(2, "cn.BTC", std::nan("")));
    more->add(makeAlert(3, "cn.BTC", 300));
    ASSERT_TRUE(other.loadAlerts(more));
    ids.clear();
    for (int i = 0; i < other.size(); ++i) ids.push_back(other.get(i)->id);
    // Traced one by one: 9 (250) is there, 1 (100) goes behind it, 2 (NaN) goes to the end, and 3
    // (300) goes to the front.
    EXPECT_EQ((std::vector<int>{3, 9, 1, 2}), ids);
}

TEST_F(StoreAlertsTest, MaxIdOfAnEmptyOrNegativeListIsZero) {
    EXPECT_EQ(0, alerts.getMaxId());
    alerts.add(makeAlert(-4, "cn.BTC", 1));
    // Zero is the floor: the largest id present is -4, yet the result is 0.
    EXPECT_EQ(0, alerts.getMaxId());
}

TEST_F(StoreAlertsTest, CrossingRulesAreStrict) {
    loadNothing();
    struct Case {
        const char* label;
        std::string symbol;
        int below;
        int unit;
        double threshold;
        std::vector<double> lasts;
        // The crossing tick sets the status and later ticks leave it, so the loop expects
        // "triggered" from this index onwards.
        int triggersAt;  // index into lasts, -1 for never
    } cases[] = {
        {"above on a spot coin", "cn.BTC", 0, RawPriceAlert::kCny, 4000, {3999, 4000, 4000.01}, 2},
        {"below on a spot coin", "cn.LTC", 1, RawPriceAlert::kCny, 30, {30, 31, 29.99}, 2},
        {"below in CNY on a contract: 900 x 6.8 = 6120, 880 x 6.8 = 5984", kContract, 1,
         RawPriceAlert::kCny, 6000, {900, 880}, 1},
        {"above in USD on a contract: not converted", kContract, 0, RawPriceAlert::kUsd, 900, {900, 901}, 1},
        {"a spot coin in CNY on the USD site: not converted", "com.BTC", 1, RawPriceAlert::kCny, 6000,
         {900}, 0},
        {"a price that is not a number never triggers", "com.LTC", 0, RawPriceAlert::kUsd, 10,
         {std::numeric_limits<double>::quiet_NaN()}, -1},
    };
    int id = 1;
    for (const Case& c : cases) {
        auto a = makeAlert(id++, c.symbol, c.threshold, c.below, c.unit);
        alerts.add(a);
        for (size_t i = 0; i < c.lasts.size(); ++i) {
            tick(c.symbol, c.lasts[i]);
            const bool expected = c.triggersAt >= 0 && static_cast<int>(i) >= c.triggersAt;
            // The status is read from the object that was added, since the list marks that same
            // object when it goes off.
            EXPECT_EQ(expected, a->status == RawPriceAlert::kTriggered) << c.label << ", tick " << i;
        }
        // Two cases use the same contract, so each alert is taken out before the next one is
        // added.
        alerts.removeAt(alerts.indexOf(a));
    }
}

TEST_F(StoreAlertsTest, AnAlertGoesOffOnceUntilItIsStartedAgain) {
    loadNothing();
    auto a = makeAlert(1, "cn.BTC", 100);
    auto other = makeAlert(2, "cn.LTC", 1);  // another coin: untouched
    alerts.add(a);
    alerts.add(other);
    replacedAt.clear();
    tick("cn.BTC", 150);
    tick("cn.BTC", 160);
    // Two ticks above the threshold give one announcement: at 160 the alert is already triggered
    // and is passed over.
    EXPECT_EQ(std::vector<int>{alerts.indexOf(a)}, replacedAt);
    EXPECT_EQ(RawPriceAlert::kActive, other->status);

    setStatus(a, RawPriceAlert::kStopped);
    // 170 is above the threshold as well, but a stopped alert is not compared.
    tick("cn.BTC", 170);
    EXPECT_EQ(RawPriceAlert::kStopped, a->status);
    setStatus(a, RawPriceAlert::kActive);
    tick("cn.BTC", 180);
    EXPECT_EQ(RawPriceAlert::kTriggered, a->status);
}

TEST_F(StoreAlertsTest, AllAlertsThatHoldGoOffInListOrder) {
    loadNothing();
    alerts.add(makeAlert(1, "cn.BTC", 100));
    alerts.add(makeAlert(2, "cn.BTC", 200));
    alerts.add(makeAlert(3, "cn.BTC", 500));
    replacedAt.clear();
    tick("cn.BTC", 300);
    // The list order is 500, 200, 100. A price of 300 is above the last two, at indexes 1 and 2.
    EXPECT_EQ((std::vector<int>{1, 2}), replacedAt);
}

TEST_F(StoreAlertsTest, LoadingWritesNothingAndLaterChangesAreStored) {
    auto rows = std::make_shared<RawPriceAlertList::Rows>();
    for (int id = 1; id <= 5; ++id) rows->add(makeAlert(id, "cn.BTC", 100 * id));
    ASSERT_TRUE(alerts.loadAlerts(rows));
    EXPECT_TRUE(alerts.loaded);
    // The five loaded alerts leave the table empty, because loading does not write back what it
    // was given.
    EXPECT_EQ(Rows{}, storedStatus());

    auto a = makeAlert(6, "cn.LTC", 42.5, 1);
    alerts.add(a);
    // The compare column is the reverse of below: this alert has below = 1 and is stored with
    // compare 0.
    EXPECT_EQ((Rows{{"6", "cn.LTC", "0", "42.5", "0"}}),
              fileRows("myPA.db", "select id, symbol, compare, price, status from t_priceAlert"));

    setStatus(a, RawPriceAlert::kStopped);
    EXPECT_EQ((Rows{{"6", "1"}}), storedStatus());
    // Stopping signals both off, though neither was on: off signals are sent without looking at
    // the current state.
    EXPECT_EQ((std::vector<int>{kSoundOff, kFlashOff}), alarm);

    // Starting a stopped alert writes it active and signals nothing.
    alarm.clear();
    setStatus(a, RawPriceAlert::kActive);
    EXPECT_EQ((Rows{{"6", "0"}}), storedStatus());
    EXPECT_TRUE(alarm.empty());

    // Clearing the list deletes no rows; removing one does.
    alerts.removeAt(alerts.indexOf(a));
    EXPECT_EQ(Rows{}, storedStatus());
    alerts.add(makeAlert(7, "cn.LTC", 1));
    alerts.clear();
    // Alert 7 keeps its row although the list is empty, so clear() is no way to delete stored
    // alerts.
    EXPECT_EQ((Rows{{"7", "0"}}), storedStatus());
}

TEST_F(StoreAlertsTest, GoingOffSwitchesTheAlarmButIsNotStored) {
    loadNothing();
    auto a = makeAlert(1, "cn.BTC", 100);
    a->flash = false;
    alerts.add(a);
    tick("cn.BTC", 101);
    EXPECT_EQ(std::vector<int>{kSoundOn}, alarm);
    EXPECT_TRUE(manager.soundOn);
    EXPECT_FALSE(manager.flashOn);
    // The row still says 0, active, while the alert in memory is triggered.
    EXPECT_EQ((Rows{{"1", "0"}}), storedStatus());
}

TEST_F(StoreAlertsTest, TheAlarmStaysOnWhileATriggeredAlertAsksForIt) {
    loadNothing();
    auto a = makeAlert(1, "cn.BTC", 100);
    auto b = makeAlert(2, "cn.BTC", 200);
    a->flash = b->flash = false;
    alerts.add(a);
    alerts.add(b);
    tick("cn.BTC", 150);
    tick("cn.BTC", 250);
    // At 150 alert a switches the sound on. At 250 alert b goes off too, but the sound is on
    // already, so no second signal follows.
    EXPECT_EQ(std::vector<int>{kSoundOn}, alarm);

    alarm.clear();
    setStatus(a, RawPriceAlert::kStopped);  // b still sounds; flashing was off already
    // Each of the two signals is judged by itself: b is still triggered with sound, so only
    // flashing, which no alert asks for, is signalled off.
    EXPECT_EQ(std::vector<int>{kFlashOff}, alarm);
    EXPECT_TRUE(manager.soundOn);

    alarm.clear();
    setStatus(b, RawPriceAlert::kStopped);
    EXPECT_EQ((std::vector<int>{kSoundOff, kFlashOff}), alarm);
    EXPECT_FALSE(manager.soundOn);
}

TEST_F(StoreAlertsTest, DeletingTheOnlyTriggeredAlertSilencesTheAlarmThenDeletesTheRow) {
    loadNothing();
    auto a = makeAlert(1, "cn.BTC", 100);
    alerts.add(a);
    tick("cn.BTC", 101);
    EXPECT_EQ((std::vector<int>{kSoundOn, kFlashOn}), alarm);
    alarm.clear();
    alerts.removeAt(alerts.indexOf(a));
    // A removed alert no longer counts as triggered, so both signals go off just as if it had been
    // stopped.
    EXPECT_EQ((std::vector<int>{kSoundOff, kFlashOff}), alarm);
    EXPECT_EQ(Rows{}, storedStatus());
}

TEST_F(StoreAlertsTest, StoredAlertsComeBackAfterARestart) {
    loadNothing();
    auto a = makeAlert(3, "com.LTC", 12345.67, 1, RawPriceAlert::kUsd);
    a->sound = false;
    alerts.add(a);
    // The quote, semicolon, backslash and non-ASCII characters would break or change a statement
    // built by plain pasting, so they must come back exactly as they went in.
    auto b = makeAlert(4, "it's; \\ 用户 \xF0\x9F\x9A\x80", 0.5);
    alerts.add(b);
    setStatus(b, RawPriceAlert::kStopped);

    CoinList coins2;
    TickerList tickers2(coins2);
    RawPriceAlertList restarted(tickers2, coins2);
    // New lists over the same file stand for the next start; what they hold can come from the
    // stored rows alone.
    ASSERT_TRUE(restarted.loadAlerts(RawPriceAlert::Query().query()));
    ASSERT_EQ(2, restarted.size());
    const auto ra = restarted.get("3");
    EXPECT_EQ("com.LTC", ra->symbol);
    // Compared exactly, not within a tolerance: the price must lose no digits on its way through
    // the file.
    EXPECT_EQ(12345.67, ra->price);
    // Checked as non-zero and not as 1, since below is worked out from the reversed compare
    // column.
    EXPECT_NE(0, ra->below);
    EXPECT_FALSE(ra->sound);
    EXPECT_TRUE(ra->flash);
    EXPECT_EQ(RawPriceAlert::kUsd, ra->price_unit);
    const auto rb = restarted.get("4");
    EXPECT_EQ(b->symbol, rb->symbol);
    EXPECT_EQ(RawPriceAlert::kStopped, rb->status);
}

TEST_F(StoreAlertsTest, ATriggeredAlertIsActiveAfterARestart) {
    loadNothing();
    auto a = makeAlert(1, "cn.BTC", 100);
    alerts.add(a);
    tick("cn.BTC", 101);
    ASSERT_EQ(RawPriceAlert::kTriggered, a->status);
    auto rows = RawPriceAlert::Query().query();
    ASSERT_TRUE(rows);
    ASSERT_EQ(1, rows->size());
    // Going off was not stored, so the alert watches again after a restart and can go off anew.
    EXPECT_EQ(RawPriceAlert::kActive, rows->get(0)->status);
}

// Makes myPA.db refuse one kind of write ("INSERT", "UPDATE" or "DELETE") until allowed again.
void refuse(const char* kind) {
    // RAISE(ABORT) in a BEFORE trigger fails the statement and undoes it, while the table stays
    // readable. The table must exist first, and kind is part of the trigger's name so that allow()
    // can drop it again.
    fileExec("myPA.db", std::string("CREATE TRIGGER refuse_") + kind + " BEFORE " + kind +
                            " ON t_priceAlert BEGIN SELECT RAISE(ABORT, 'refused'); END;");
}
void allow(const char* kind) { fileExec("myPA.db", std::string("DROP TRIGGER refuse_") + kind + ";"); }

TEST_F(StoreAlertsTest, RefusedWritesAreReportedAndTheAlertsNextWriteMakesTheFileRight) {
    loadNothing();
    ASSERT_TRUE(RawPriceAlert::Query().query());  // the table, for the triggers
    auto a = makeAlert(1, "cn.BTC", 100);

    // An insert refused: the alert watches on for this run, and its next write inserts it.
    refuse("INSERT");
    ::testing::internal::CaptureStderr();
    alerts.add(a);
    std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, report.find("myPA.db: price alert 1 was not saved")) << report;
    EXPECT_FALSE(manager.isSaved(1));
    EXPECT_EQ(1, alerts.size());
    allow("INSERT");
    setStatus(a, RawPriceAlert::kStopped);
    // The row appears with status 1 straight away: the write after a refused insert has to insert,
    // because an update would find no row.
    EXPECT_EQ((Rows{{"1", "1"}}), storedStatus());
    EXPECT_TRUE(manager.isSaved(1));

    // An update refused: the next one carries the values.
    refuse("UPDATE");
    ::testing::internal::CaptureStderr();
    setStatus(a, RawPriceAlert::kActive);
    report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, report.find("myPA.db: price alert 1 was not saved")) << report;
    EXPECT_FALSE(manager.isSaved(1));
    EXPECT_EQ((Rows{{"1", "1"}}), storedStatus());
    allow("UPDATE");
    // Nothing in the alert changes here; setting it again is enough to carry the refused status 0
    // into the file.
    alerts.set(alerts.indexOf(a), a);
    EXPECT_EQ((Rows{{"1", "0"}}), storedStatus());
    EXPECT_TRUE(manager.isSaved(1));

    // A delete refused leaves the row: a later alert of the same id takes it over instead of
    // adding a second row, which would fail the next start's load.
    refuse("DELETE");
    ::testing::internal::CaptureStderr();
    alerts.removeAt(alerts.indexOf(a));
    report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, report.find("myPA.db: price alert 1 was not deleted")) << report;
    EXPECT_FALSE(manager.isSaved(1));
    EXPECT_EQ((Rows{{"1", "0"}}), storedStatus());
    auto b = makeAlert(1, "cn.LTC", 50);
    alerts.add(b);
    EXPECT_TRUE(manager.isSaved(1));
    // DELETE is still refused, so the old row is there when b arrives. One row with b's symbol
    // shows that it was reused.
    EXPECT_EQ((Rows{{"1", "cn.LTC"}}), fileRows("myPA.db", "select id, symbol from t_priceAlert"));

    // An alert that never reached the file has no row to delete.
    refuse("INSERT");
    auto c = makeAlert(2, "cn.BTC", 10);
    alerts.add(c);
    ::testing::internal::CaptureStderr();
    // The INSERT refusal kept c out of the file, so its removal leaves nothing to report, and id 2
    // counts as saved since nothing is outstanding.
    alerts.removeAt(alerts.indexOf(c));
    report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string::npos, report.find("price alert 2")) << report;
    EXPECT_TRUE(manager.isSaved(2));
    allow("INSERT");
    allow("DELETE");

    CoinList coins2;
    TickerList tickers2(coins2);
    RawPriceAlertList restarted(tickers2, coins2);
    // This load would fail if id 1 had ended up in two rows.
    ASSERT_TRUE(restarted.loadAlerts(RawPriceAlert::Query().query()));
    ASSERT_EQ(1, restarted.size());
    EXPECT_EQ("cn.LTC", restarted.get("1")->symbol);
}

// Another program holds myPA.db at the moment the trader adds, deletes or stops an alert (a
// reader's transaction, BEGIN IMMEDIATE, BEGIN EXCLUSIVE; for 0.3, 1 and 5 s). The change
// stands in the list at once, is not taken for written while the file is held, and is written
// as soon as the lock goes, without the UI thread ever waiting inside SQLite for it; the file
// then holds the list as the trader left it, so a deleted or stopped alert does not come back
// at the next start.
TEST_F(StoreAlertsTest, AChangeMetByAnotherProgramsLockIsWrittenOnceTheFileIsFree) {
    struct Change {
        const char* what;
        int id;
        std::function<void(RawPriceAlertList&)> make;
        Rows stored;  // id, status
    };
    const Change changes[] = {
        {"add", 2, [](RawPriceAlertList& l) { l.add(makeAlert(2, "cn.LTC", 123456)); }, Rows{{"1", "0"}, {"2", "0"}}},
        {"delete", 1, [](RawPriceAlertList& l) { l.removeAt(l.indexOf(l.get("1"))); }, Rows{}},
        {"stop", 1,
         [](RawPriceAlertList& l) {
             // Puts a changed copy in the alert's place, unlike setStatus(), which changes the
             // object itself; the write must follow the new object.
             auto a = std::make_shared<RawPriceAlert>(*l.get("1"));
             a->status = RawPriceAlert::kStopped;
             l.set(l.indexOf(l.get("1")), a);
         },
         Rows{{"1", "1"}}},
    };
    for (const Testing::LockCase& lock : Testing::lockCases()) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.what) + " under " + lock.name());
            // The three changes run under each lock case, so every round starts from an empty
            // folder with its own lists and manager.
            resetDataFolder();
            CoinList coins2;
            TickerList tickers2(coins2);
            RawPriceAlertList list(tickers2, coins2);
            PriceAlertManager writer(list);
            ASSERT_TRUE(list.loadAlerts(std::make_shared<RawPriceAlertList::Rows>()));
            list.add(makeAlert(1, "cn.BTC", 100));
            // Alert 1 must be in the file before the lock is taken; otherwise "delete" and "stop"
            // would have no row to change.
            ASSERT_EQ((Rows{{"1", "0"}}), storedStatus());
            {
                // Counts the sleeps SQLite asks for, which is how the test at the end of this
                // block knows whether a write waited for the lock.
                Testing::VirtualSleepVfs waits;
                Testing::HeldLock other(dataFile("myPA.db"), lock.kind);
                other.releaseAfter(lock.holdMs);
                ::testing::internal::CaptureStderr();
                change.make(list);
                const std::string said = ::testing::internal::GetCapturedStderr();
                // "was not" fits both messages, "was not saved" and "was not deleted".
                EXPECT_NE(std::string::npos, said.find("myPA.db: price alert " + std::to_string(change.id) + " was not"))
                    << said;
                EXPECT_FALSE(writer.isSaved(change.id));
                EXPECT_EQ(1, writer.unsavedCount());
                EXPECT_EQ(1, DB::PendingSaves::instance().count("myPA.db"));
                // Stops one millisecond short of the release: with a lock of 300 ms the clock is
                // at 299 and the file is still held.
                Platform::TestLoop::advance(lock.holdMs - 1);
                ASSERT_TRUE(other.held());
                EXPECT_FALSE(writer.isSaved(change.id)) << "not taken for written while the file is held";
                // Read through the lock's holder, because an exclusive lock can keep other
                // connections from reading.
                EXPECT_EQ((Rows{{"1", "0"}}), other.rows("select id, status from t_priceAlert order by id"));
                // The first millisecond brings the release; one whole retry interval after it must
                // contain a retry.
                Platform::TestLoop::advance(1 + DB::SaveRetry::kRetryMs);
                EXPECT_FALSE(other.held());
                EXPECT_TRUE(writer.isSaved(change.id)) << "written once the file is free";
                EXPECT_EQ(0, DB::PendingSaves::instance().count("myPA.db"));
                EXPECT_EQ(0, waits.sleeps()) << "the UI thread waited inside SQLite";
            }
            // The lock object is gone by now, so this ordinary read sees what the retry wrote.
            EXPECT_EQ(change.stored, storedStatus());
        }
    }
}

// At the end of the run a change still waiting gets one last try, which waits a little for the
// lock: a deletion the other program lets go of in time is written, so the alert does not come
// back; one it holds to the end is named on stderr.
TEST_F(StoreAlertsTest, AtTheEndADeletionStillWaitingIsWrittenIfTheFileIsLetGoInTime) {
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "let go during the last wait" : "held to the end");
        resetDataFolder();
        CoinList coins2;
        TickerList tickers2(coins2);
        RawPriceAlertList list(tickers2, coins2);
        PriceAlertManager writer(list);
        ASSERT_TRUE(list.loadAlerts(std::make_shared<RawPriceAlertList::Rows>()));
        list.add(makeAlert(1, "cn.BTC", 100));
        Testing::HeldLock other(dataFile("myPA.db"), Testing::LockKind::Exclusive);
        ::testing::internal::CaptureStderr();
        // Alert 1 is the list's single entry. It leaves the list at once, but its row stays while
        // the lock is held.
        list.removeAt(0);
        ASSERT_FALSE(writer.isSaved(1));
        {
            // The function runs when SQLite sleeps, so in the first round the lock goes during the
            // last try itself, not before it.
            Testing::VirtualSleepVfs waits([&] {
                if (letGo) other.release();
            });
            writer.flushPending(DB::SaveRetry::kExitWaitMs);
            EXPECT_GE(waits.sleeps(), 1) << "the last try waits for the lock";
            // The wait is bounded even when the lock never goes; the 100 ms leave room for the
            // last sleep to run over.
            EXPECT_LE(waits.sleptMilliseconds(), DB::SaveRetry::kExitWaitMs + 100);
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        // Needed in the round that held on to the end, so that storedStatus() can read the file;
        // in the other round the lock is already gone.
        other.release();
        EXPECT_EQ(letGo, writer.isSaved(1));
        // If the lock was held to the end the old row survives, and the next start would load the
        // deleted alert again.
        EXPECT_EQ((letGo ? Rows{} : Rows{{"1", "0"}}), storedStatus());
        EXPECT_EQ(!letGo, said.find("price alert 1's last change could not be written before the end") !=
                              std::string::npos)
            << said;
    }
}

TEST_F(StoreAlertsTest, DuplicateIdsInTheFileFailTheLoad) {
    // The table is made by hand with no key on id, so it can hold id 5 twice.
    fileExec("myPA.db",
             "CREATE TABLE t_priceAlert ( id Integer, symbol Text , compare Integer, sound Integer, flash "
             "Integer, price REAL, status Integer, price_unit Integer DEFAULT(2));"
             "insert into t_priceAlert values (5,'cn.BTC',1,1,1,100,0,1);"
             "insert into t_priceAlert values (5,'cn.LTC',1,1,1,200,0,1);");
    EXPECT_FALSE(alerts.loadAlerts(RawPriceAlert::Query().query()));
    // One bad row fails the whole load: the first alert with id 5 is not kept either, and the list
    // does not count as loaded.
    EXPECT_EQ(0, alerts.size());
    EXPECT_FALSE(alerts.loaded);
    // Null in place of rows is a failed load as well, not an empty one.
    EXPECT_FALSE(alerts.loadAlerts(nullptr));
}

}  // namespace
