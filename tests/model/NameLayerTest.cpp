// Keys and their parts, named objects, and (below) the named list with its selection.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/NamePath.h"
#include "core/NamedObject.h"

using Velmor::NData::NamePath;
using Velmor::NData::NamedObject;
using Strings = std::vector<std::string>;

// Empty parts are dropped, and each prefix is rebuilt from the kept parts rather than cut from the
// text: "a..b." gives the parts a and b and the prefixes "a" and "a.b", with a single dot. A key
// of nothing but dots therefore ends up like the empty one, with no parts and no prefixes.
TEST(NamePath, SplitsKeysIntoPartsAndCumulativePrefixes) {
    struct Case {
        const char* text;
        Strings parts;
        Strings prefixes;
    } cases[] = {
        {"cn.BTC.15m", {"cn", "BTC", "15m"}, {"cn", "cn.BTC", "cn.BTC.15m"}},
        {"a..b.", {"a", "b"}, {"a", "a.b"}},
        {"cn..BTC.", {"cn", "BTC"}, {"cn", "cn.BTC"}},
        {".lead", {"lead"}, {"lead"}},
        {"", {}, {}},
        {"...", {}, {}},
        {"com.BTCThisWeek.orderBook_0usd",
         {"com", "BTCThisWeek", "orderBook_0usd"},
         {"com", "com.BTCThisWeek", "com.BTCThisWeek.orderBook_0usd"}},
    };
    for (const Case& c : cases) {
        NamePath p(c.text);
        EXPECT_EQ(p.getParts(), c.parts) << c.text;
        EXPECT_EQ(p.getPrefixes(), c.prefixes) << c.text;
    }
}

// Going from three parts to one shows that nothing of the longer key lingers: the full name is the
// new key's only prefix.
TEST(NamePath, ParseReplacesThePreviousKey) {
    NamePath p("cn.BTC.15m");
    p.parse("com");
    EXPECT_EQ(p.getParts(), Strings{"com"});
    EXPECT_EQ(p.getFullName(), "com");
}

// Parts count from 0, so "cn.BTC" has parts 0 and 1, and 2 is the first index to fail. An empty
// key can be built; asking for its full name is what throws, instead of giving an empty string.
TEST(NamePath, ReadingMissingPartsThrowsStandardException) {
    NamePath empty("");
    EXPECT_THROW(empty.getFullName(), std::exception);
    NamePath two("cn.BTC");
    EXPECT_EQ(two.getPart(1), "BTC");
    EXPECT_THROW(two.getPart(2), std::exception);
    EXPECT_THROW(two.getPrefix(-1), std::exception);
}

TEST(NamePath, SetFourthPartRebuildsPrefixes) {
    NamePath p("cn.BTC.15m.MA(5:10)");
    // The part at index 3 is swapped whole, arguments included, and the prefix ending there must
    // change with it, or getFullName would still give "MA(5:10)". The count stays at 4.
    p.setFourthPart("MA");
    EXPECT_EQ(p.getFullName(), "cn.BTC.15m.MA");
    EXPECT_EQ(p.getPrefix(3), "cn.BTC.15m.MA");
    EXPECT_EQ(p.size(), 4);

    NamePath three("cn.BTC.15m");
    // Only an existing fourth part can be replaced. A three-part key is refused rather than
    // extended, and it keeps its name.
    EXPECT_THROW(three.setFourthPart("X"), std::exception);
    EXPECT_EQ(three.getFullName(), "cn.BTC.15m");
}

TEST(NamedObject, AccessorsAndTheirFailures) {
    NamedObject series("cn.BTC.15m");
    EXPECT_EQ(series.getName(), "cn.BTC.15m");
    EXPECT_EQ(series.getName(), "cn.BTC.15m");
    EXPECT_EQ(series.getFirstNamePart(), "cn");
    // The coin key is the first two parts joined, so a name of one part, like "cn" below, has none
    // and throws.
    EXPECT_EQ(series.getCoinKey(), "cn.BTC");

    NamedObject site("cn");
    EXPECT_THROW(site.getCoinKey(), std::exception);

    // Construction accepts the empty name; the failure comes at the first read.
    NamedObject nameless("");
    EXPECT_THROW(nameless.getName(), std::exception);
    EXPECT_THROW(nameless.getFirstNamePart(), std::exception);
}

// isInstanceOf accepts the class's own id and its base's, while getClassId gives just the object's
// own, so the two ids have to differ.
TEST(NamedObject, ClassIdTest) {
    NamedObject o("x");
    EXPECT_TRUE(o.isInstanceOf(NamedObject::classId));
    EXPECT_TRUE(o.isInstanceOf(Velmor::OS::Object::classId));
    EXPECT_NE(NamedObject::classId, Velmor::OS::Object::classId);
    EXPECT_EQ(o.getClassId(), NamedObject::classId);
}

// ---------------------------------------------------------------------------------------
// NamedObjectList

#include <atomic>
#include <thread>

#include "core/Exception.h"
#include "core/NamedObjectList.h"
#include "tests/support/JoiningThread.h"

using Velmor::OS::Exception;
using Velmor::Util::List;
using Velmor::Util::NamedObjectList;

namespace {
using Item = std::shared_ptr<NamedObject>;
using ItemList = NamedObjectList<NamedObject>;
// Each call makes a new object, so two items with equal keys are equal by key but not by pointer.
// The tests below depend on that difference.
Item item(const char* key) { return std::make_shared<NamedObject>(key); }

// Records every notification of a list as text, in order.
struct Recorder {
    std::vector<std::string> events;
    ItemList::IndexCallback added = [this](List<Item>*, const int& i) {
        events.push_back("added " + std::to_string(i));
    };
    ItemList::IndexCallback removed = [this](List<Item>*, const int& i) {
        events.push_back("removed " + std::to_string(i));
    };
    ItemList::IndexCallback replaced = [this](List<Item>*, const int& i) {
        events.push_back("replaced " + std::to_string(i));
    };
    ItemList::IndexCallback current = [this](List<Item>*, const int& i) {
        events.push_back("current " + std::to_string(i));
    };
    // The list is given the addresses of this recorder's members, and the callbacks capture this,
    // so a recorder has to stay in place, uncopied, while the attached list is being changed.
    void attach(ItemList& l) {
        l.added.add(&added);
        l.removed.add(&removed);
        l.replaced.add(&replaced);
        l.currentChanged.add(&current);
    }
};

std::vector<std::string> keys(const ItemList& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.size(); ++i) out.push_back(l.get(i)->getName());
    return out;
}
}  // namespace

TEST(NamedObjectList, FindsByKeyAndRefusesDuplicates) {
    ItemList l;
    auto a = item("cn.BTC"), b = item("cn.LTC");
    l.add(a);
    l.add(b);
    l.setCurrentIndex(1);
    EXPECT_EQ(l.get("cn.LTC"), b);
    EXPECT_TRUE(l.contains("cn.BTC"));
    EXPECT_TRUE(l.contains(item("cn.BTC")));  // by key, not by object
    EXPECT_EQ(l.indexOf(item("cn.BTC")), -1);  // but indexOf is by object
    EXPECT_THROW(l.get("cn.XRP"), Exception);
    EXPECT_EQ(l.find("cn.XRP"), nullptr);

    // Attached after the setup, so an event could come only from one of the refused calls below.
    Recorder r;
    r.attach(l);
    EXPECT_THROW(l.add(item("cn.BTC")), Exception);
    EXPECT_THROW(l.insert(0, item("cn.LTC")), Exception);
    // The key is new here, so the position alone is refused: with two elements, 3 lies past the
    // end.
    EXPECT_THROW(l.insert(3, item("com.BTC")), Exception);
    EXPECT_THROW(l.insert(-1, item("com.BTC")), Exception);
    EXPECT_THROW(l.removeByName("nope"), Exception);
    // A refused change leaves everything as it was: no notification, the same order, the same
    // selection, and the key still leading to the original object.
    EXPECT_TRUE(r.events.empty());
    EXPECT_EQ(keys(l), (std::vector<std::string>{"cn.BTC", "cn.LTC"}));
    EXPECT_EQ(l.getCurrentIndex(), 1);
    EXPECT_EQ(l.get("cn.BTC"), a);
}

TEST(NamedObjectList, SelectionFollowsItsElement) {
    ItemList l;
    Recorder r;
    for (const char* k : {"a", "b", "c"}) l.add(item(k));
    l.setCurrentIndex(2);
    r.attach(l);

    l.insert(0, item("z"));  // c moves to 3 and stays current, silently
    EXPECT_EQ(l.getCurrentIndex(), 3);
    EXPECT_EQ(l.getCurrent()->getName(), "c");
    EXPECT_EQ(r.events, std::vector<std::string>{"added 0"});

    r.events.clear();
    // Unlike the insertion above, a removal before the current element does report the shifted
    // index, and only after the removal itself has been told.
    l.removeAt(0);  // c back to 2, with one notification
    EXPECT_EQ(l.getCurrentIndex(), 2);
    EXPECT_EQ(r.events, (std::vector<std::string>{"removed 0", "current 2"}));

    r.events.clear();
    l.removeAt(2);  // the current element itself leaves
    EXPECT_EQ(l.getCurrentIndex(), -1);
    EXPECT_EQ(r.events, (std::vector<std::string>{"removed 2", "current -1"}));
    EXPECT_FALSE(l.contains("c"));
    EXPECT_THROW(l.getCurrent(), Exception);

    // The list is now a, b. With a selected, removing b at index 1 shifts nothing.
    l.setCurrentIndex(0);
    r.events.clear();
    l.removeAt(1);  // after the current one: nothing about the selection
    EXPECT_EQ(r.events, std::vector<std::string>{"removed 1"});
    l.setCurrentIndex(0);  // same index again: silent
    EXPECT_EQ(r.events, std::vector<std::string>{"removed 1"});
}

// The valid range is -1 to size - 1, where -1 means no selection and is accepted even by an empty
// list.
TEST(NamedObjectList, SetCurrentIndexBounds) {
    ItemList l;
    EXPECT_NO_THROW(l.setCurrentIndex(-1));
    EXPECT_THROW(l.setCurrentIndex(0), Exception);
    l.add(item("a"));
    EXPECT_THROW(l.setCurrentIndex(1), Exception);
    EXPECT_THROW(l.setCurrentIndex(-2), Exception);
    EXPECT_NO_THROW(l.setCurrentIndex(0));
}

TEST(NamedObjectList, SetReplacesAndKeepsTheIndexInStep) {
    ItemList l;
    auto a = item("a"), b = item("b");
    l.add(a);
    l.add(b);
    Recorder r;
    r.attach(l);

    auto a2 = item("a");  // same key at the same place: allowed
    EXPECT_EQ(l.set(0, a2), a);
    EXPECT_EQ(l.get("a"), a2);

    // Accepting this would leave two elements under the key "b", which index 1 still holds.
    EXPECT_THROW(l.set(0, item("b")), Exception);  // key held by another index
    EXPECT_THROW(l.set(2, item("x")), Exception);

    // The old key has to be released along with its element, or "b" would still be found after c
    // took its place.
    auto c = item("c");  // a new key takes the place of b
    EXPECT_EQ(l.set(1, c), b);
    EXPECT_FALSE(l.contains("b"));
    EXPECT_EQ(l.get("c"), c);
    EXPECT_EQ(r.events, (std::vector<std::string>{"replaced 0", "replaced 1"}));
}

TEST(NamedObjectList, SortedAddOrdersByKeyBytewise) {
    ItemList accounts(true);
    // "cn.Z" comes before "cn.a" because 'Z' is 0x5A and 'a' 0x61. The last key sorts after
    // "com.x" only if bytes compare as unsigned: 0xC3 is above 'x' (0x78), but as a signed char it
    // would be negative and come first.
    for (const char* k : {"com.x", "cn.y", "cn.a", "cn.Z", "com.\xC3\xA9"}) accounts.add(item(k));
    EXPECT_EQ(keys(accounts),
              (std::vector<std::string>{"cn.Z", "cn.a", "cn.y", "com.x", "com.\xC3\xA9"}));
    EXPECT_THROW(accounts.add(item("cn.a")), Exception);
}

TEST(NamedObjectList, RemoveByNameClearAndIteratorKeepTheIndexConsistent) {
    ItemList l;
    for (const char* k : {"a", "b", "c"}) l.add(item(k));
    l.setCurrentIndex(1);
    // Removing a moves b from index 1 to 0, and the selection moves with it.
    l.removeByName("a");
    EXPECT_EQ(l.getCurrent()->getName(), "b");

    auto it = l.iterator();
    // No next() comes first: remove takes the element the iterator stands before, and next() then
    // gives the one that moved into its place.
    it->remove();  // removes b through removeAt
    EXPECT_FALSE(l.contains("b"));
    EXPECT_EQ(l.getCurrentIndex(), -1);
    EXPECT_EQ(it->next()->getName(), "c");

    l.setCurrentIndex(0);
    Recorder r;
    r.attach(l);
    // Clearing tells only that the selection is gone; there is no "removed" event for c.
    l.clear();
    EXPECT_EQ(l.size(), 0);
    EXPECT_FALSE(l.contains("c"));
    EXPECT_EQ(l.getCurrentIndex(), -1);
    EXPECT_EQ(r.events, std::vector<std::string>{"current -1"});
    l.add(item("c"));  // the key is free again
    EXPECT_EQ(l.size(), 1);
}

// Push threads look elements up while the UI thread adds and removes them.
TEST(NamedObjectList, LookupsFromAnotherThreadAreSafe) {
    ItemList l;
    std::atomic<bool> stop{false};
    std::atomic<long> wrong{0};
    // Declared after the list and the flags, so it is destroyed before them. Only the second
    // callable sets stop, so the loop cannot end without it.
    Velmor::Testing::JoiningThread reader([&] {
        while (!stop.load()) {
            if (auto e = l.find("k7")) {
                if (e->getName() != "k7") ++wrong;
            }
            // Between rounds k3 is absent and get throws; that is an expected outcome and does not
            // count as wrong.
            try {
                if (l.get("k3")->getName() != "k3") ++wrong;
            } catch (const Exception&) {
            }
        }
    }, [&] { stop = true; });
    for (int round = 0; round < 300; ++round) {
        for (int i = 0; i < 10; ++i) l.add(item(("k" + std::to_string(i)).c_str()));
        for (int i = 0; i < 10; ++i) l.removeByName("k" + std::to_string(i));
    }
    // The reader has to be finished before the final checks, so that wrong can no longer change.
    reader.join();
    EXPECT_EQ(l.size(), 0);
    EXPECT_EQ(wrong.load(), 0);
}

#ifndef NDEBUG
// Push threads may look elements up, but changes belong to the UI thread: a debug build
// stops at one made anywhere else.
TEST(NamedObjectListDeathTest, ChangesFromAnotherThreadStopADebugBuild) {
    ItemList l;
    l.add(item("k"));
    // EXPECT_DEATH runs its statement in a child process, so the list here keeps its single
    // element k. Index 0 and the key "k" in the next two checks are therefore valid, and the
    // thread alone is what stops them.
    EXPECT_DEATH(std::thread([&] { l.add(item("j")); }).join(), "add called on thread [0-9]+, not on the UI thread");
    EXPECT_DEATH(std::thread([&] { l.setCurrentIndex(0); }).join(), "setCurrentIndex called on thread");
    EXPECT_DEATH(std::thread([&] { l.removeByName("k"); }).join(), "removeByName called on thread");
}
#endif
