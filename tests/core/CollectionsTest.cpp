/*
 * Pins down how two list types and a key-ordered map behave: what a change returns, which bad
 * input throws, and when subscribers are told. Spies subscribe to a container and write a log line
 * per notification, with the size or value readable at that moment. The tests compare whole logs,
 * so the order, number and timing of notifications are checked together. Additions and clearing
 * are announced after the change, removals before it, while the element can still be read. Each
 * spy is created after its container and is therefore destroyed before it.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ArrayList.h"
#include "core/Exception.h"
#include "core/HashMap.h"
#include "core/LinkedList.h"

using Velmor::OS::Exception;
using Velmor::Util::ArrayList;
using Velmor::Util::HashMap;
using Velmor::Util::LinkedList;
using Velmor::Util::List;
using Velmor::Util::Map;

namespace {

// Records every notification of an ArrayList with what the listener saw at that moment.
template <typename T>
struct ListSpy {
    explicit ListSpy(ArrayList<T>& l) : list(l) {}
    // Must stay above the subscriptions: members are initialised in declaration order, and their
    // initialisers already use this reference.
    ArrayList<T>& list;
    std::vector<std::string> log;
    // The callbacks capture this, so a spy has to stay at the address where it was built; a copy
    // would leave them writing to the first one's log.
    Velmor::OS::Subscription onAdded = list.added.subscribe([this](List<T>* l, const int& i) {
        EXPECT_EQ(l, &list);
        log.push_back("added " + std::to_string(i) + " size " + std::to_string(l->size()));
    });
    Velmor::OS::Subscription onReplaced = list.replaced.subscribe([this](List<T>* l, const int& i) {
        log.push_back("replaced " + std::to_string(i) + " size " + std::to_string(l->size()));
    });
    Velmor::OS::Subscription onRemoved = list.removed.subscribe([this](List<T>* l, const int& i) {
        log.push_back("removed " + std::to_string(i) + " size " + std::to_string(l->size()));
    });
    // Clearing passes no index. The logged size 0 shows that the elements are already gone when
    // subscribers hear of it.
    Velmor::OS::Subscription onCleared = list.cleared.subscribe(
        [this](List<T>* l) { log.push_back("cleared size " + std::to_string(l->size())); });
};

// Reads through the iterator, which both list types provide. The loop has no increment because
// next() advances the cursor.
std::vector<std::string> contents(List<std::string>& l) {
    std::vector<std::string> out;
    for (auto it = l.iterator(); it->hasNext();) out.push_back(it->next());
    return out;
}

TEST(ArrayList, ChangesNotifyInTheOrderSubscribersRelyOn) {
    ArrayList<std::string> list;
    ListSpy<std::string> spy(list);
    list.add("a");                    // change first: size already 1
    list.insert(0, "b");              // [b, a]
    list.insert(list.size(), "c");    // appends: [b, a, c]
    EXPECT_EQ(list.set(1, "x"), "a");  // [b, x, c]
    EXPECT_EQ(list.removeAt(0), "b");  // notification first: size still 3
    // The list is [x, c] here, so the value is found at index 1 and logged as "removed 1 size 2";
    // the absent value on the next line logs nothing.
    EXPECT_TRUE(list.remove("c"));
    EXPECT_FALSE(list.remove("absent"));
    // Only x is left, so y lands at index 1 and the size becomes 2.
    list.add("y");
    list.clear();
    list.clear();  // already empty: silent
    EXPECT_EQ(spy.log, (std::vector<std::string>{
                           "added 0 size 1", "added 0 size 2", "added 2 size 3",
                           "replaced 1 size 3", "removed 0 size 3", "removed 1 size 2",
                           "added 1 size 2", "cleared size 0"}));
    EXPECT_TRUE(list.isEmpty());
}

TEST(ArrayList, RemovedListenerStillReadsTheLeavingElement) {
    ArrayList<std::string> list;
    for (const char* s : {"a", "b", "c"}) list.add(s);
    std::string seen;
    int sizeSeen = 0;
    ArrayList<std::string>::IndexCallback onRemoved = [&](List<std::string>* l, const int& i) {
        // Works only while the element is still in place: had the removal come first, index 1
        // would already give "c".
        seen = l->get(i);
        sizeSeen = l->size();
    };
    list.removed.add(&onRemoved);
    list.removeAt(1);
    EXPECT_EQ(seen, "b");
    EXPECT_EQ(sizeSeen, 3);
    EXPECT_EQ(contents(list), (std::vector<std::string>{"a", "c"}));
    // Taken off by the same address it was added with. The callback is declared after the list and
    // dies first, so the list must not keep a pointer to it.
    list.removed.remove(&onRemoved);
}

TEST(ArrayList, BadIndexesThrowAndChangeNothing) {
    ArrayList<std::string> list;
    list.add("a");
    // Attached after the add, so that the log starts empty and any entry in it would come from a
    // failed call.
    ListSpy<std::string> spy(list);
    struct Case {
        const char* what;
        std::function<void()> op;
    };
    // With one element, index 1 is the first bad one for get, set and removeAt, while insert
    // accepts 1 as an append and first fails at 2.
    const std::vector<Case> cases = {
        {"insert size+1", [&] { list.insert(2, "z"); }},
        {"insert -1", [&] { list.insert(-1, "z"); }},
        {"get size", [&] { list.get(1); }},
        {"get -1", [&] { list.get(-1); }},
        {"set size", [&] { list.set(1, "z"); }},
        {"removeAt size", [&] { list.removeAt(1); }},
        {"removeAt -1", [&] { list.removeAt(-1); }},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(c.op(), Exception) << c.what;
        // Checked after every case, so that a call which throws but still alters the list is
        // named.
        EXPECT_EQ(contents(list), std::vector<std::string>{"a"}) << c.what;
    }
    EXPECT_TRUE(spy.log.empty());
}

TEST(ArrayList, SharedPointersCompareByIdentity) {
    ArrayList<std::shared_ptr<int>> list;
    auto a = std::make_shared<int>(7);
    auto b = std::make_shared<int>(7);
    list.add(a);
    EXPECT_EQ(list.indexOf(a), 0);
    EXPECT_EQ(list.indexOf(b), -1);
    EXPECT_FALSE(list.contains(b));
    EXPECT_FALSE(list.remove(b));
    EXPECT_EQ(list.size(), 1);
}

// remove(x) goes through the virtual removeAt, so a subclass sees every removal.
TEST(ArrayList, RemoveGoesThroughTheSubclassRemoveAt) {
    struct Counting : ArrayList<int> {
        int removeAtCalls = 0;
        int removeAt(int index) override {
            ++removeAtCalls;
            return ArrayList<int>::removeAt(index);
        }
    } list;
    list.add(1);
    list.add(2);
    // The argument is a value, not an index: 2 sits at index 1, and index 2 would be out of range.
    EXPECT_TRUE(list.remove(2));
    EXPECT_EQ(list.removeAtCalls, 1);
}

// Returns void because the ASSERT macros leave the function with a plain return; a failure there
// ends this helper, not the calling test.
template <typename L>
void checkIteratorRemove() {
    L list;
    for (const char* s : {"x", "y", "z"}) list.add(s);
    auto it = list.iterator();
    ASSERT_TRUE(it->hasNext());
    EXPECT_EQ(it->next(), "x");
    it->remove();  // removes y, the element next() would return
    // The removal leaves the cursor where it was and z moves up to it, so z is neither skipped nor
    // lost.
    ASSERT_TRUE(it->hasNext());
    EXPECT_EQ(it->next(), "z");
    EXPECT_FALSE(it->hasNext());
    it->remove();  // at the end: nothing
    EXPECT_THROW(it->next(), Exception);
    EXPECT_EQ(contents(list), (std::vector<std::string>{"x", "z"}));
}

TEST(Iterators, RemoveTakesTheElementAtTheCursorAndNotifiesNothing) {
    checkIteratorRemove<ArrayList<std::string>>();
    checkIteratorRemove<LinkedList<std::string>>();
    ArrayList<std::string> list;
    list.add("a");
    ListSpy<std::string> spy(list);
    // A fresh iterator stands before the first element, so remove() takes "a" without a call to
    // next(). Unlike removeAt, it leaves the log empty.
    list.iterator()->remove();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(spy.log.empty());
}

TEST(ArrayList, CopyHasTheElementsButNotTheSubscribers) {
    ArrayList<std::string> list;
    ListSpy<std::string> spy(list);
    list.add("a");
    ArrayList<std::string> copy(list);
    copy.add("b");
    // The one entry is the add of "a"; a subscriber carried over to the copy would have logged "b"
    // as well.
    EXPECT_EQ(spy.log.size(), 1u);
    EXPECT_EQ(contents(copy), (std::vector<std::string>{"a", "b"}));
}

TEST(LinkedList, BehavesAsAListWithoutNotifying) {
    LinkedList<std::string> list;
    list.add("b");
    list.insert(0, "a");
    // Index 2 equals the size of [a, b], so d is appended; the next insert at 2 then pushes d back
    // to index 3.
    list.insert(2, "d");
    list.insert(2, "c");
    EXPECT_EQ(contents(list), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(list.get(3), "d");
    EXPECT_EQ(list.get(1), "b");
    EXPECT_EQ(list.set(2, "C"), "c");
    EXPECT_EQ(list.indexOf("C"), 2);
    EXPECT_EQ(list.removeAt(0), "a");
    EXPECT_TRUE(list.remove("d"));
    EXPECT_FALSE(list.remove("zz"));
    EXPECT_TRUE(list.contains("b"));
    EXPECT_EQ(contents(list), (std::vector<std::string>{"b", "C"}));
    // Two elements remain: get fails from index 2, insert only from 3, since 2 would append.
    EXPECT_THROW(list.get(2), Exception);
    EXPECT_THROW(list.insert(3, "x"), Exception);
    EXPECT_THROW(list.removeAt(-1), Exception);
    list.clear();
    EXPECT_TRUE(list.isEmpty());
}

// Records every notification of a HashMap.
struct MapSpy {
    explicit MapSpy(HashMap<std::string, int>& m) : map(m) {}
    HashMap<std::string, int>& map;
    std::vector<std::string> log;
    Velmor::OS::Subscription onAdded = map.added.subscribe([this](Map<std::string, int>* m, const std::string& k) {
        EXPECT_EQ(m, &map);
        log.push_back("added " + k + "=" + std::to_string(m->get(k)));
    });
    // The new value is already stored when this runs: putting 2 over 1 logs "replaced k=2".
    Velmor::OS::Subscription onReplaced =
        map.replaced.subscribe([this](Map<std::string, int>* m, const std::string& k) {
            log.push_back("replaced " + k + "=" + std::to_string(m->get(k)));
        });
    Velmor::OS::Subscription onRemoved =
        map.removed.subscribe([this](Map<std::string, int>* m, const std::string& k) {
            // notification first: the entry is still there
            log.push_back("removed " + k + "=" + std::to_string(m->get(k)));
        });
    Velmor::OS::Subscription onCleared = map.cleared.subscribe(
        [this](Map<std::string, int>* m) { log.push_back("cleared size " + std::to_string(m->size())); });
};

TEST(HashMap, ChangesNotifyInTheOrderSubscribersRelyOn) {
    HashMap<std::string, int> map;
    MapSpy spy(map);
    map.put("k", 1);
    map.put("k", 1);  // equal value: still replaced
    map.put("k", 2);
    map.put("j", 3);
    // Must stay silent: a notification would make the spy call get on a missing key, which throws.
    map.remove("absent");
    map.remove("k");
    map.clear();
    map.clear();
    EXPECT_EQ(spy.log, (std::vector<std::string>{"added k=1", "replaced k=1", "replaced k=2",
                                                  "added j=3", "removed k=2", "cleared size 0"}));
}

TEST(HashMap, KeysAndValuesComeInAscendingKeyOrder) {
    HashMap<std::string, int> map;
    // Byte-wise order: upper case before lower case, and a high byte after ASCII.
    map.put("b", 2);
    // The byte 0xC3 sorts after ASCII only when bytes compare as unsigned; as signed char it would
    // be negative and come first.
    map.put("\xC3\xA9", 4);
    map.put("a", 1);
    map.put("B", 3);
    auto keys = map.getKeys();
    std::vector<std::string> k;
    for (int i = 0; i < keys->size(); ++i) k.push_back(keys->get(i));
    EXPECT_EQ(k, (std::vector<std::string>{"B", "a", "b", "\xC3\xA9"}));
    auto values = map.values();
    std::vector<int> v;
    for (int i = 0; i < values->size(); ++i) v.push_back(values->get(i));
    // Values follow their keys B, a, b and the high byte, giving 3, 1, 2, 4, which is neither
    // insertion order nor sorted by value.
    EXPECT_EQ(v, (std::vector<int>{3, 1, 2, 4}));

    // Integer keys sort as numbers: -1, 2, 10. Compared as text, 10 would come before 2.
    HashMap<int, std::string> numeric;
    for (int key : {10, -1, 2}) numeric.put(key, std::to_string(key));
    auto nk = numeric.getKeys();
    EXPECT_EQ(nk->get(0), -1);
    EXPECT_EQ(nk->get(1), 2);
    EXPECT_EQ(nk->get(2), 10);
}

TEST(HashMap, LookupsAndMissingKeys) {
    HashMap<std::string, std::shared_ptr<int>> map;
    auto a = std::make_shared<int>(1);
    map.put("a", a);
    EXPECT_TRUE(map.containsKey("a"));
    EXPECT_FALSE(map.containsKey("b"));
    EXPECT_TRUE(map.containsValue(a));
    EXPECT_FALSE(map.containsValue(std::make_shared<int>(1)));  // identity, not equality
    EXPECT_EQ(map.get("a"), a);
    // A missing key throws instead of yielding an empty pointer, so callers unsure of a key need
    // containsKey first.
    EXPECT_THROW(map.get("b"), Exception);
    EXPECT_EQ(map.size(), 1);

    HashMap<std::string, std::shared_ptr<int>> copy(map);
    copy.remove("a");
    EXPECT_EQ(map.size(), 1);  // copies are independent
}

}  // namespace
