/*
 * Checks a cookie store that keeps two views of what it is given: an ordered list of the raw
 * lines, and a map from cookie name to value. Each test feeds TAB-separated lines through
 * addCookieLine, then compares the list, read directly or through the iterator, with the map.
 * Stores are local to each test, so no state carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/CookieStore.h"

using Velmor::API::CookieStore;

namespace {

std::vector<std::string> linesOf(CookieStore& store) {
    std::vector<std::string> out;
    for (auto it = store.iterator(); it->hasNext();) out.push_back(it->next());
    return out;
}

}  // namespace

TEST(CookieStoreTest, SevenFieldLinesFillTheMapOthersOnlyTheList) {
    struct Case {
        std::string line;
        bool inMap;
        std::string name, value;
    };
    // The sixth field is the name and the seventh the value. The "empty" line has six TABs and so
    // still counts seven fields; a split that dropped the trailing empty one would miss the map.
    const Case cases[] = {
        {"localhost\tFALSE\t/\tTRUE\t0\tcoin_session_id\tabc", true, "coin_session_id", "abc"},
        {"localhost\tFALSE\t/\tTRUE\t0\tempty\t", true, "empty", ""},  // trailing TAB: empty value
        {"# Netscape HTTP Cookie File", false, "", ""},
        {"Set-Cookie: a=b", false, "", ""},
        {"a\tb\tc\td\te\tf", false, "", ""},             // six fields
        {"a\tb\tc\td\te\tf\tg\th", false, "", ""},       // eight fields
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CookieStore store;
        store.addCookieLine(c.line);
        EXPECT_EQ(store.lines.size(), 1);
        EXPECT_EQ(store.cookies.size(), c.inMap ? 1 : 0);
        // Looked up only when mapped, since get throws for an absent name.
        if (c.inMap) EXPECT_EQ(store.cookies.get(c.name), c.value);
    }
}

TEST(CookieStoreTest, LaterLineWinsInMapAndBothStayInOrder) {
    CookieStore store;
    const std::string first = ".localhost\tTRUE\t/\tFALSE\t0\tuid\t1";
    const std::string other = ".localhost\tTRUE\t/\tFALSE\t0\tsid\tq";
    const std::string second = ".localhost\tTRUE\t/\tFALSE\t0\tuid\t2";
    store.addCookieLine(first);
    store.addCookieLine(other);
    store.addCookieLine(second);
    // The repeated uid leaves three lines but two map entries.
    EXPECT_EQ(linesOf(store), (std::vector<std::string>{first, other, second}));
    EXPECT_EQ(store.cookies.get("uid"), "2");
    EXPECT_EQ(store.cookies.get("sid"), "q");
    EXPECT_FALSE(store.cookies.containsKey("missing"));
    EXPECT_ANY_THROW(store.cookies.get("missing"));
}

TEST(CookieStoreTest, CopyReplacesContentAndStaysIndependent) {
    CookieStore account, request;
    account.addCookieLine("h\tFALSE\t/\tFALSE\t0\tuid\t7");
    request.addCookieLine("h\tFALSE\t/\tFALSE\t0\told\tx");
    request.copyFrom(account);
    EXPECT_EQ(linesOf(request), linesOf(account));
    // The copy replaces rather than merges, so the earlier cookie must be gone.
    EXPECT_FALSE(request.cookies.containsKey("old"));
    EXPECT_EQ(request.cookies.get("uid"), "7");

    request.addCookieLine("h\tFALSE\t/\tFALSE\t0\tnew\ty");
    EXPECT_EQ(account.lines.size(), 1);
    EXPECT_FALSE(account.cookies.containsKey("new"));

    request.copyFrom(request);  // copying a store into itself changes nothing
    // Clearing the target before reading the source would leave 0 here.
    EXPECT_EQ(request.lines.size(), 2);
}
