/*
 * Builds account rows in memory and checks that adding them one by one keeps the list sorted by
 * login time, newest first. The order is read back by index, and the second test also follows the
 * selected index while a row is refused and another goes in before it.
 */
#include "store/RawAccountList.h"

#include <gtest/gtest.h>

using namespace Velmor;
using namespace Velmor::NData;

namespace {

std::shared_ptr<RawAccount> row(const std::string& name, int time) {
    auto a = std::make_shared<RawAccount>();
    a->name = name;
    // The exchange is the text before the first dot, so "cn.a" gives "cn"; without a dot, find
    // returns npos and the whole name is kept.
    a->exchange_name = name.substr(0, name.find('.'));
    a->last_login_time = time;
    return a;
}

std::vector<std::string> names(RawAccountList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.size(); ++i) out.push_back(list.get(i)->name);
    return out;
}

TEST(RawAccountList, RowsAreKeptNewestFirstAndATieGoesBefore) {
    RawAccountList list;
    list.add(row("cn.a", 100));
    list.add(row("cn.b", 300));
    list.add(row("cn.c", 200));
    EXPECT_EQ((std::vector<std::string>{"cn.b", "cn.c", "cn.a"}), names(list));
    list.add(row("com.d", 200));
    EXPECT_EQ((std::vector<std::string>{"cn.b", "com.d", "cn.c", "cn.a"}), names(list));
    list.add(row("com.e", -5));  // signed comparison
    EXPECT_EQ("com.e", list.get(4)->name);
}

TEST(RawAccountList, AKeyPresentAlreadyThrowsAndChangesNothing) {
    RawAccountList list;
    list.add(row("cn.a", 100));
    list.setCurrentIndex(0);
    EXPECT_THROW(list.add(row("cn.a", 500)), OS::Exception);
    EXPECT_EQ(1, list.size());
    EXPECT_EQ(100, list.get("cn.a")->last_login_time);
    // An insertion before the selection keeps the same row selected.
    list.add(row("cn.b", 900));
    // 900 is newer than 100, so cn.b takes index 0 and the selected cn.a moves from 0 to 1.
    EXPECT_EQ(1, list.getCurrentIndex());
    EXPECT_EQ("cn.a", list.getCurrent()->name);
}

}  // namespace
