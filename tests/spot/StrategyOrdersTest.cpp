// The strategy order records (decoding, display texts, equality), their lists (a bad record
// is skipped, not the page) and the list managers: replacement only on change, clearing,
// stale marking, and the cancel states of the pending managers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/TaskManager.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/AccountKeys.h"
#include "model/CookieStore.h"
#include "platform/win32/MessageLoopClock.h"
#include "spot/SpotIcebergOrder.h"
#include "spot/SpotOcoOrder.h"
#include "spot/SpotTWAPOrder.h"
#include "spot/SpotTrailOrder.h"
#include "spot/SpotTriggerOrder.h"

using namespace Velmor;
using namespace Velmor::NData;

namespace {

// 2026-03-01 08:00:00 at the exchange (UTC+8), whatever the machine's zone.
constexpr const char* kCreated = "1772323200000";

// The list decodes itself through parseJsonArray, so the record tests meet the same skipping of
// bad entries as the list tests. The JSON document ends with this call, so nothing in the returned
// list may point into it.
template <typename List>
std::shared_ptr<List> parse(const std::string& json) {
    rapidjson::Document d;
    d.Parse(json.c_str());
    auto list = std::make_shared<List>();
    list->parseJsonArray(d);
    return list;
}

// One record of the kind, decoded from the fields and a creation time.
template <typename Kind, typename Record = typename Kind::Record>
std::shared_ptr<Record> one(const std::string& fields) {
    // The date goes in as a bare number and is present in each record made here, because a record
    // with a missing or quoted date is skipped and there would be nothing to look at.
    std::string json = "[{\"createdDate\":" + std::string(kCreated);
    // The comma comes only with fields: an empty string gives [{"createdDate":1772323200000}],
    // which is still valid JSON.
    if (!fields.empty()) json += "," + fields;
    auto list = parse<StrategyOrderList<Kind>>(json + "}]");
    EXPECT_EQ(list->size(), 1) << fields;
    // If the record was skipped, the check above has already failed. A default record then keeps
    // the caller from dereferencing null, so the rest of the test still reports.
    return list->size() ? list->get(0) : std::make_shared<Record>();
}

TEST(StrategyOrderRecords, OcoTextsCutNotRounded) {
    // Amounts are cut at three places and prices at two: 1.23456 gives 1.234 where rounding would
    // give 1.235, and 9.999 gives 9.99 instead of 10. Trailing zeros are dropped, so 100 stays
    // "100".
    auto o = one<SpotOcoKind>(R"("id":123456789012,"type":2,"openAmount":1.23456,"spTriggerPrice":9.999,
                                  "spPrice":100,"slTriggerPrice":0.29,"slPrice":2.5)");
    EXPECT_EQ(o->idText(), L"123456789012");
    EXPECT_EQ(o->createdText(), L"2026-03-01 08:00:00");
    EXPECT_EQ(o->amountText(), L"1.234");
    EXPECT_EQ(o->takeProfitTriggerText(), L"9.99");
    EXPECT_EQ(o->takeProfitPriceText(), L"100");
    // In binary, 0.29 * 100 comes out just under 29, so a bare truncation would show 0.28. The cut
    // therefore needs a small tolerance.
    EXPECT_EQ(o->stopLossTriggerText(), L"0.29");
    EXPECT_EQ(o->stopLossPriceText(), L"2.5");
    // Binary noise keeps its figure; a value distinctly below the next place stays below it.
    auto near = one<SpotOcoKind>(R"("openAmount":0.30000000000000004,"slPrice":2.99999999999)");
    EXPECT_EQ(near->amountText(), L"0.3");
    // This value is 1e-11 short of 3, and such a gap already counts as real. The tolerance that
    // saves 0.29 and 0.3 has to stay below it.
    EXPECT_EQ(near->stopLossPriceText(), L"2.99");
    EXPECT_EQ(o->typeText(), L"卖出");
    EXPECT_EQ(o->symbol, -1);  // absent keeps the default
    EXPECT_EQ(o->statusText(), L"下单");

    // Codes 2 and 3 share one text, and 4 lies outside the table and gives an empty one. Each code
    // gets a fresh record, since a text once read is kept.
    const std::pair<int, const wchar_t*> statuses[] = {
        {-1, L"已撤销"}, {0, L"下单"}, {1, L"等待委托"}, {2, L"已委托"}, {3, L"已委托"}, {4, L""}};
    for (const auto& [status, text] : statuses)
        EXPECT_EQ(one<SpotOcoKind>("\"status\":" + std::to_string(status))->statusText(), text) << status;
    // Here 1 is buy, while both 2 and 0 read as sell. The iceberg kind below instead leaves a type
    // it does not know empty.
    EXPECT_EQ(one<SpotOcoKind>(R"("type":1)")->typeText(), L"买入");
    EXPECT_EQ(one<SpotOcoKind>(R"("type":0)")->typeText(), L"卖出");
}

TEST(StrategyOrderRecords, IcebergTextsAndKeptTexts) {
    // Iceberg texts are cut at four places. The depth range is a fraction shown as a percentage
    // without a sign: 0.0012345 becomes 0.12345 and then 0.1234. In the same way 1000.123456 gives
    // 1000.1234, not 1000.1235, and 0.00001 leaves "0".
    auto o = one<SpotIcebergKind>(R"("id":7,"depthRange":0.0012345,"tradeValue":1000.123456,"singleAvg":2,
                                      "protePrice":6500.5,"dealValue":0.00001,"status":3,"type":1)");
    EXPECT_EQ(o->depthRangeText(), L"0.1234");
    EXPECT_EQ(o->tradeValueText(), L"1000.1234");
    EXPECT_EQ(o->singleAvgText(), L"2");
    EXPECT_EQ(o->protePriceText(), L"6500.5");
    EXPECT_EQ(o->dealValueText(), L"0");
    EXPECT_EQ(o->statusText(), L"暂停");
    EXPECT_EQ(o->typeText(), L"买入");
    EXPECT_EQ(one<SpotIcebergKind>(R"("depthRange":0.005)")->depthRangeText(), L"0.5");
    // Outside the tables the texts stay empty.
    EXPECT_EQ(one<SpotIcebergKind>(R"("status":5)")->statusText(), L"");
    EXPECT_EQ(one<SpotIcebergKind>(R"("type":3)")->typeText(), L"");
    EXPECT_EQ(one<SpotIcebergKind>(R"("type":2)")->typeText(), L"卖出");
}

TEST(StrategyOrderRecords, TrailTextsRoundedToFour) {
    // The range is a fraction shown as a percentage with its sign, so 0.015 reads 1.5%. The price
    // 12.50004 differs from 12.5 only in the fifth place, which four places do not show.
    auto o = one<SpotTrailKind>(R"("id":9,"range":0.015,"tradeValue":100,"protePrice":12.50004,"status":1,"type":2)");
    EXPECT_EQ(o->rangeText(), L"1.5%");
    EXPECT_EQ(o->tradeValueText(), L"100");
    EXPECT_EQ(o->protePriceText(), L"12.5");
    EXPECT_EQ(o->statusText(), L"已委托");
    EXPECT_EQ(o->typeText(), L"卖出");
    // A value too small for four places reads as a plain "0", with no run of zeros and no
    // exponent.
    EXPECT_EQ(one<SpotTrailKind>(R"("tradeValue":0.00001)")->tradeValueText(), L"0");
    EXPECT_EQ(one<SpotTrailKind>(R"("status":7)")->statusText(), L"");
    EXPECT_EQ(one<SpotTrailKind>("")->typeText(), L"买入");  // type defaults to buy
}

TEST(StrategyOrderRecords, TriggerTextsRoundedToSix) {
    // The side of a trigger order comes from tradeType, not from type as in the other kinds. The
    // amount 0.0000001 is less than half a unit of the sixth place, so it rounds to "0".
    auto o = one<SpotTriggerKind>(R"("id":11,"tradeType":2,"tradeBtcAmount":0.0000001,"tradeCnyPrice":1234,
                                      "tradeTriggerPrice":6500.5,"marketed":1,"status":-1)");
    EXPECT_EQ(o->tradeBtcAmountText(), L"0");
    EXPECT_EQ(o->tradeCnyPriceText(), L"1234");
    EXPECT_EQ(o->tradeTriggerPriceText(), L"6500.5");
    EXPECT_EQ(o->typeText(), L"卖出");
    EXPECT_EQ(o->priceKindText(), L"市价");
    EXPECT_EQ(o->statusText(), L"已撤销");
    EXPECT_EQ(o->marketedNumberText(), L"1");
    auto limit = one<SpotTriggerKind>(R"("marketed":0,"tradeBtcAmount":0.5,"status":0)");
    EXPECT_EQ(limit->priceKindText(), L"限价");
    EXPECT_EQ(limit->tradeBtcAmountText(), L"0.5");
    // Status 0 reads as waiting here but as placed for an OCO order: each kind has its own table,
    // and the codes must not be shared between them.
    EXPECT_EQ(limit->statusText(), L"等待委托");
}

TEST(StrategyOrderRecords, TWAPPercentsIntervalAndStates) {
    // Price range and order ratio are fractions shown as percentages, 0.005 as 0.5% and 0.25 as
    // 25%. The interval gets an "s" and keeps a fraction, as 12.5s shows below.
    auto o = one<SpotTWAPKind>(R"("id":13,"priceRange":0.005,"orderRatio":0.25,"orderInterval":30,"singleMax":1000,
                                   "protePrice":6000,"tradeValue":5000,"dealValue":1234.5,"status":4,"type":1)");
    EXPECT_EQ(o->priceRangeText(), L"0.5%");
    EXPECT_EQ(o->orderRatioText(), L"25%");
    EXPECT_EQ(o->orderIntervalText(), L"30s");
    EXPECT_EQ(o->dealValueText(), L"1234.5");
    EXPECT_EQ(o->statusText(), L"委托暂停");
    EXPECT_EQ(o->typeText(), L"买入");
    EXPECT_EQ(one<SpotTWAPKind>(R"("orderInterval":12.5)")->orderIntervalText(), L"12.5s");
    EXPECT_EQ(one<SpotTWAPKind>(R"("status":2)")->statusText(), L"等待");
    // The table ends at a different code in each kind: 4 still has a text here, while OCO already
    // leaves it empty.
    EXPECT_EQ(one<SpotTWAPKind>(R"("status":5)")->statusText(), L"");
}

// Decoding (a pool thread's work) keeps the numbers only; the texts are made on the first
// read and kept until updateTexts makes them again from the fields and ends a cancel state.
template <typename Kind>
class StrategyOrderTexts : public ::testing::Test {};
using TextKinds = ::testing::Types<SpotIcebergKind, SpotOcoKind, SpotTrailKind, SpotTriggerKind, SpotTWAPKind>;
// The test below is compiled and run once for each kind in TextKinds, so a new kind is covered
// only after it is added to that list.
TYPED_TEST_SUITE(StrategyOrderTexts, TextKinds);

TYPED_TEST(StrategyOrderTexts, MadeOnFirstReadKeptUntilUpdateTexts) {
    // The id is 2^53 + 1, which a double cannot hold; it would turn into 9007199254740992. The
    // check on the id thus fails if decoding ever goes through a double.
    auto o = one<TypeParam>(R"("id":9007199254740993,"status":1)");
    EXPECT_FALSE(o->hasTexts()) << "decoding leaves the texts to the first read";
    EXPECT_EQ(o->id, "9007199254740993");
    EXPECT_EQ(o->idText(), L"9007199254740993");
    EXPECT_TRUE(o->hasTexts());
    EXPECT_EQ(o->createdText(), L"2026-03-01 08:00:00");
    const std::wstring before = o->statusText();
    // The status must have a text in each kind, or the check that it is kept would compare two
    // empty strings.
    EXPECT_FALSE(before.empty());
    // The fields are changed directly, without telling the record. Texts already made must not
    // follow them.
    o->status = -1;
    o->id = "42";
    o->cancelState = kCancelRunning;
    EXPECT_EQ(o->statusText(), before) << "kept until updateTexts";
    EXPECT_EQ(o->idText(), L"9007199254740993");
    // This call only drops the kept texts, as hasTexts shows right after it. The next read makes
    // them from the new fields, status -1 and id 42.
    o->updateTexts();
    EXPECT_FALSE(o->hasTexts());
    EXPECT_EQ(o->cancelState, kCancelNone);
    EXPECT_EQ(o->statusText(), L"已撤销");
    EXPECT_EQ(o->idText(), L"42");
    EXPECT_EQ(o->createdText(), L"2026-03-01 08:00:00");
}

TEST(StrategyOrderLists, AnUnreadableRecordIsSkippedNotThePage) {
    // Missing, short and non-numeric creation dates, a non-object element: four skipped.
    auto list = parse<SpotTrailOrderList>(std::string(R"([{"id":1,"createdDate":)") + kCreated +
                                          R"(},{"id":2},{"id":3,"createdDate":123456789},"x",
                                             {"id":4,"createdDate":"1772323200000"},
                                             {"id":5,"createdDate":)" + kCreated + "}]");
    // A hard stop, because the two reads that follow need both records to exist.
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->get(0)->id, "1");
    EXPECT_EQ(list->get(1)->id, "5");
    // Six elements went in and two were readable, so the count of skipped ones includes the bare
    // string "x" as well as the three records with bad dates.
    EXPECT_EQ(list->getSkipped(), 4);
    // The OCO default date "0" is as unreadable as a missing one.
    EXPECT_EQ(parse<SpotOcoOrderList>(R"([{"id":1}])")->size(), 0);
    // An object in place of the array gives an empty list, not an error.
    EXPECT_EQ(parse<SpotOcoOrderList>(R"({"not":"an array"})")->size(), 0);
}

TEST(StrategyOrderRecords, EqualityPerKind) {
    // OCO and iceberg ignore the cancel state; trail, trigger and TWAP compare it.
    auto a = one<SpotOcoKind>(R"("id":1,"slPrice":5)"), b = one<SpotOcoKind>(R"("id":1,"slPrice":5)");
    b->cancelState = kCancelRunning;
    EXPECT_TRUE(a->equals(*b));
    // One field that differs is enough: 5 against 5.01 under the same id.
    EXPECT_FALSE(a->equals(*one<SpotOcoKind>(R"("id":1,"slPrice":5.01)")));
    auto i1 = one<SpotIcebergKind>(R"("id":1,"userId":5)"), i2 = one<SpotIcebergKind>(R"("id":1,"lastOrderId":5)");
    // The 5 stands in userId on one side and in lastOrderId on the other, so at least one of the
    // two has to take part in the comparison.
    EXPECT_FALSE(i1->equals(*i2));
    auto t = one<SpotTrailKind>(R"("id":1)"), u = one<SpotTrailKind>(R"("id":1)");
    // The two are shown to be equal first, so the inequality that follows can come only from the
    // cancel state.
    EXPECT_TRUE(t->equals(*u));
    u->cancelState = kCancelRunning;
    EXPECT_FALSE(t->equals(*u));
    EXPECT_FALSE(one<SpotTWAPKind>(R"("dealValue":1)")->equals(*one<SpotTWAPKind>(R"("dealValue":2)")));
    EXPECT_FALSE(one<SpotTriggerKind>(R"("marketed":1)")->equals(*one<SpotTriggerKind>(R"("marketed":0)")));
}

// ---------------------------------------------------------------------------------------------
// The managers, with probe tasks standing in for the REST tasks.

class ProbeTask : public OS::Task {
    VELMOR_CLASS_ID(ProbeTask, OS::Task)
public:
    ProbeTask(std::shared_ptr<Account> a, std::string k) : account(std::move(a)), key(std::move(k)) {}
    // Two probes are duplicates when account and key agree. The key names the work, such as
    // "load10" for the pending orders of BTC (sign 1, symbol 0). For null or another kind of task
    // the cast gives null and the answer is false.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override {
        auto o = std::dynamic_pointer_cast<ProbeTask>(other);
        return o && (o.get() == this || (o->account == account && o->key == key));
    }
    void end() { finish(); }
    std::shared_ptr<Account> account;
    std::string key;

protected:
    // The empty body leaves the end of a task to the test, which picks the moment by calling
    // end().
    void run() override {}
};
VELMOR_DEFINE_CLASS_ID(ProbeTask);

// One fixture per kind: the kind's managers, maps and a record maker.
template <typename Kind>
class StrategyManagerTest : public ::testing::Test {
protected:
    using List = typename Kind::List;
    using History = typename Kind::History;
    using Pending = typename Kind::Pending;

    // The factories are filled before attach hands them to the managers. They only note the
    // parameters and return a probe, so the tests can check what would have been sent.
    void SetUp() override {
        factories.history = [this](const API::StrategyOrdersParam& p, const std::shared_ptr<Account>& a) {
            loads.push_back(p);
            return keep(std::make_shared<ProbeTask>(a, "load" + p.sign + p.symbol));
        };
        // One factory serves both managers, because the sign in the parameters already tells
        // history (0) from pending (1).
        factories.pending = factories.history;
        factories.cancel = [this](const API::StrategyCancelParam& p, const std::shared_ptr<Account>& a) {
            cancels.push_back(p);
            return keep(std::make_shared<ProbeTask>(a, "cancel" + p.id));
        };
        History::getInstance()->attach(factories);
        Pending::getInstance()->attach(factories);
        // The managers are singletons and outlive a test. A new account name each time keeps a
        // test from finding the lists that an earlier test of the same kind left behind.
        account = login("cn", "kind-" + std::to_string(++serial));
        mapChanges = Kind::pendingMap()->replaced.subscribe(
            [this](Util::Map<std::string, std::shared_ptr<List>>*, const std::string&) { ++mapReplaced; });
    }
    // The factories and handlers capture this fixture, so the order matters: end the probes still
    // running, detach the managers, log out, and then let the loop deliver what is waiting while
    // the members still exist.
    void TearDown() override {
        for (auto& t : tasks)
            if (t->getState() == OS::TASK_RUNNING) t->end();
        History::getInstance()->detach();
        Pending::getInstance()->detach();
        AccountManager::getInstance()->logout(account->getName());
        Platform::TestLoop::runUntilIdle();
    }

    // The fixture keeps its own pointer besides the one it returns, so a test can end a task later
    // through tasks.back().
    std::shared_ptr<OS::Task> keep(std::shared_ptr<ProbeTask> t) {
        tasks.push_back(t);
        return t;
    }
    static std::shared_ptr<Account> login(const std::string& site, const std::string& name) {
        AccountManager::getInstance()->login(site, name, false, std::make_shared<API::CookieStore>());
        return AccountList::getInstance()->get(makeAccountKey(site, name));
    }
    // A loaded page of orders with these ids (and a field that tests can vary).
    static std::shared_ptr<List> page(std::vector<int> ids, double amount = 1) {
        std::string json = "[";
        for (size_t i = 0; i < ids.size(); ++i) {
            if (i) json += ",";
            // With the OCO field and the default amount a record reads
            // {"id":1,"createdDate":1772323200000,"openAmount":1.000000}. Each call decodes new
            // record objects, which lets the reload test tell kept records from replaced ones by
            // address.
            json += "{\"id\":" + std::to_string(ids[i]) + ",\"createdDate\":" + kCreated + "," + Kind::field(amount) + "}";
        }
        return parse<List>(json + "]");
    }
    // Subscribes to a stored list and counts its notifications.
    void watch(const std::shared_ptr<List>& list) {
        subs.push_back(list->added.subscribe([this](Util::List<typename List::Element>*, const int&) { ++added; }));
        subs.push_back(list->cleared.subscribe([this](Util::List<typename List::Element>*) { ++cleared; }));
        // The index is stored, not just counted, so the cancel test can check which row was
        // announced and how often.
        subs.push_back(list->replaced.subscribe(
            [this](Util::List<typename List::Element>*, const int& i) { replacedAt.push_back(i); }));
        subs.push_back(list->removed.subscribe([this](Util::List<typename List::Element>*, const int&) { ++removed; }));
    }
    // The pending list of BTC holding orders 1, 2, 3 in state 0.
    std::shared_ptr<List> loadedPending() {
        // The list has to be fetched first, which also sends a load through the probe factory. The
        // page is then handed over directly, without waiting for that probe.
        auto* m = Pending::getInstance();
        auto list = m->getOrders("BTC", account);
        m->onOrdersLoaded("BTC", page({1, 2, 3}), account);
        watch(list);
        // Watching starts after the page is in and the map counter is reset here, so a test counts
        // only what it causes itself. The entries in loads are left as they are.
        mapReplaced = 0;
        cancels.clear();
        return list;
    }

    // A static member of a class template exists once per kind, so names like kind-1 recur across
    // kinds. The lists do not mix, as each kind has managers of its own.
    static inline int serial = 0;
    StrategyOrderTaskFactories<typename Kind::Traits> factories;
    std::shared_ptr<Account> account;
    std::vector<API::StrategyOrdersParam> loads;
    std::vector<API::StrategyCancelParam> cancels;
    std::vector<std::shared_ptr<ProbeTask>> tasks;
    std::vector<OS::Subscription> subs;
    OS::Subscription mapChanges;
    int mapReplaced = 0, added = 0, cleared = 0, removed = 0;
    std::vector<int> replacedAt;
};

// Builds the traits of one kind by pasting names: SpotOco gives SpotOcoKind, SpotOcoOrderList and
// so on. Field must be a string literal, because it is joined to the quotes around it. The flag
// checksState marks the kinds that act on a cancel result only while the order is being cancelled;
// the same kinds mark a removed order as cancelled.
#define VELMOR_KIND(Name, Prefix, Field)                                                                \
    struct Name {                                                                                       \
        using Traits = Prefix##Kind;                                                                    \
        using List = Prefix##OrderList;                                                                 \
        using History = Prefix##OrderHistoryManager;                                                    \
        using Pending = Prefix##OrderPendingManager;                                                    \
        static auto* pendingMap() { return Account2##Prefix##OrderPendingList::getInstance(); }         \
        static std::string field(double v) { return "\"" Field "\":" + std::to_string(v); }             \
        static constexpr bool checksState = std::is_same_v<Prefix##Order, SpotOcoOrder> ||              \
                                            std::is_same_v<Prefix##Order, SpotIcebergOrder> ||          \
                                            std::is_same_v<Prefix##Order, SpotTriggerOrder>;            \
        static constexpr bool marksCancelled = checksState;                                             \
    };
// The field named here must be one that the kind both decodes and compares. Otherwise a page with
// another amount would look unchanged to the reload test.
VELMOR_KIND(Oco, SpotOco, "openAmount")
VELMOR_KIND(Iceberg, SpotIceberg, "tradeValue")
VELMOR_KIND(Trail, SpotTrail, "tradeValue")
VELMOR_KIND(Trigger, SpotTrigger, "tradeBtcAmount")
VELMOR_KIND(TWAP, SpotTWAP, "dealValue")
#undef VELMOR_KIND

using Kinds = ::testing::Types<Oco, Iceberg, Trail, Trigger, TWAP>;
// Each test below runs once per kind. Members of the fixture need this-> because the base class
// depends on the type parameter.
TYPED_TEST_SUITE(StrategyManagerTest, Kinds);

TYPED_TEST(StrategyManagerTest, GetOrdersMakesTheListOnceAndLoadsALoggedInAccount) {
    auto* m = TypeParam::History::getInstance();
    auto list = m->getOrders("LTC", this->account);
    ASSERT_TRUE(list);
    EXPECT_EQ(m->getOrders("LTC", this->account), list);
    // Two calls to getOrders sent a single load; the second one just returned the list that was
    // there.
    ASSERT_EQ(this->loads.size(), 1u);
    EXPECT_EQ(this->loads[0].site, "cn");
    // The symbol goes out as a number in text form, "1" for LTC and "0" for BTC, and the request
    // asks for the first page of 20.
    EXPECT_EQ(this->loads[0].symbol, "1");
    EXPECT_EQ(this->loads[0].sign, "0");
    EXPECT_EQ(this->loads[0].currentPage, "1");
    EXPECT_EQ(this->loads[0].pageLength, "20");
    TypeParam::Pending::getInstance()->request("BTC", this->account);
    ASSERT_EQ(this->loads.size(), 2u);
    EXPECT_EQ(this->loads[1].sign, "1");
    EXPECT_EQ(this->loads[1].symbol, "0");

    // A logged-out account gets its list and no load.
    AccountManager::getInstance()->logout(this->account->getName());
    auto again = m->request("LTC", this->account);
    EXPECT_EQ(again, list);
    EXPECT_EQ(this->loads.size(), 2u);
}

TYPED_TEST(StrategyManagerTest, AReloadReplacesOnlyWhatChanged) {
    auto* m = TypeParam::Pending::getInstance();
    auto list = this->loadedPending();
    // Holding this pointer keeps the old record alive, so a new record cannot turn up at the same
    // address and pass for it.
    auto first = list->get(0);
    m->onOrdersLoaded("BTC", this->page({1, 2, 3}), this->account);
    EXPECT_EQ(list->get(0), first);  // the same record objects stay
    // The counters only go up, so a sum of zero means that none of the three events came.
    EXPECT_EQ(this->mapReplaced + this->added + this->cleared, 0);

    m->onOrdersLoaded("BTC", this->page({1, 2, 3}, 2.5), this->account);  // one field differs
    EXPECT_NE(list->get(0), first);
    // The list is refilled as a whole, cleared once and then three orders added, while the map
    // announces the change once.
    EXPECT_EQ(this->cleared, 1);
    EXPECT_EQ(this->added, 3);
    EXPECT_EQ(this->mapReplaced, 1);

    // The orders are the same but stand in another sequence, and that counts as a change: the
    // comparison goes by position.
    m->onOrdersLoaded("BTC", this->page({3, 2, 1}, 2.5), this->account);  // another order
    EXPECT_EQ(list->get(0)->id, "3");
    EXPECT_EQ(this->mapReplaced, 2);
}

TYPED_TEST(StrategyManagerTest, RefusalClearsFailureKeepsAndMarksStale) {
    auto* m = TypeParam::Pending::getInstance();
    auto list = this->loadedPending();
    // Marking as stale keeps the three orders and sets only the flag. The map counter in this test
    // runs 1 for stale, 2 for fresh again, 3 for the clearing and 4 for clearing the empty list.
    m->markStale("BTC", this->account);
    EXPECT_EQ(list->size(), 3);
    EXPECT_TRUE(list->isStale());
    EXPECT_EQ(this->mapReplaced, 1);
    m->markStale("BTC", this->account);  // already stale: nothing new to say
    EXPECT_EQ(this->mapReplaced, 1);
    // The same page answered: fresh again, content untouched, the map says so.
    m->onOrdersLoaded("BTC", this->page({1, 2, 3}), this->account);
    EXPECT_FALSE(list->isStale());
    EXPECT_EQ(this->cleared, 0);
    EXPECT_EQ(this->mapReplaced, 2);

    m->clearOrders("BTC", this->account);
    EXPECT_EQ(list->size(), 0);
    EXPECT_EQ(this->cleared, 1);
    EXPECT_EQ(this->mapReplaced, 3);
    m->clearOrders("BTC", this->account);  // an empty list: only the map hears it
    EXPECT_EQ(this->cleared, 1);
    EXPECT_EQ(this->mapReplaced, 4);
}

TYPED_TEST(StrategyManagerTest, ACancelIsSentOnceAndAFailedOneAgain) {
    auto* m = TypeParam::Pending::getInstance();
    auto list = this->loadedPending();
    // The id comes in as display text and goes out as a narrow string. Order 2 stands at index 1,
    // so that row is announced when its state becomes running.
    EXPECT_TRUE(m->cancelOrder(L"2", "BTC", this->account));
    ASSERT_EQ(this->cancels.size(), 1u);
    EXPECT_EQ(this->cancels[0].id, "2");
    EXPECT_EQ(this->cancels[0].site, "cn");
    EXPECT_EQ(this->cancels[0].symbol, "0");
    EXPECT_EQ(list->get(1)->cancelState, kCancelRunning);
    EXPECT_EQ(this->replacedAt, std::vector<int>{1});

    EXPECT_FALSE(m->cancelOrder(L"2", "BTC", this->account));  // on its way: nothing sent
    EXPECT_FALSE(m->cancelOrder(L"99", "BTC", this->account));  // not in the list
    EXPECT_EQ(this->cancels.size(), 1u);

    // The failure is reported before the task ends. Once the loop has delivered that end, the
    // state must still be failed and the row must have been announced just one more time.
    m->onCancelResult("BTC", "2", false, this->account);
    this->tasks.back()->end();
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(list->get(1)->cancelState, kCancelFailed);
    EXPECT_EQ(this->replacedAt, (std::vector<int>{1, 1}));
    EXPECT_EQ(list->size(), 3);

    EXPECT_TRUE(m->cancelOrder(L"2", "BTC", this->account));  // a failed cancel may be retried
    EXPECT_EQ(this->cancels.size(), 2u);
    // Success takes the order out of the list, so the record is held here to read its last state.
    auto order = list->get(1);
    m->onCancelResult("BTC", "2", true, this->account);
    EXPECT_EQ(list->size(), 2);
    EXPECT_EQ(this->removed, 1);
    // Sending twice and failing once leave the map silent; it announces once over the whole
    // sequence, for the list that lost an order.
    EXPECT_EQ(this->mapReplaced, 1);
    EXPECT_EQ(order->cancelState, TypeParam::marksCancelled ? kCancelCancelled : kCancelRunning);
}

TYPED_TEST(StrategyManagerTest, AResultForAReloadedOrder) {
    auto* m = TypeParam::Pending::getInstance();
    auto list = this->loadedPending();
    m->cancelOrder(L"1", "BTC", this->account);
    // A reload brought the order back in state 0 before the answer came.
    m->clearOrders("BTC", this->account);
    // Order 1 is now a new record without a cancel under way, although the answer to the earlier
    // cancel is still to come.
    m->onOrdersLoaded("BTC", this->page({1, 2}), this->account);
    m->onCancelResult("BTC", "1", true, this->account);
    // Iceberg, OCO and trigger act only on an order being cancelled; trail and TWAP remove it.
    EXPECT_EQ(list->size(), TypeParam::checksState ? 2 : 1);
}

TYPED_TEST(StrategyManagerTest, ARequestWithoutAnAccountGivesNothing) {
    // A null account gives a null list, unlike a logged-out account, which still gets its list.
    EXPECT_EQ(TypeParam::History::getInstance()->request("BTC", nullptr), nullptr);
    EXPECT_FALSE(TypeParam::Pending::getInstance()->cancelOrder(L"1", "BTC", nullptr));
    EXPECT_TRUE(this->loads.empty());
}

}  // namespace
