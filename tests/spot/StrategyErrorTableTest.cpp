// The strategy-order error table: every run of codes, the gaps between them, and the exact
// texts where their punctuation differs.

#include <gtest/gtest.h>

#include "spot/StrategyErrorTable.h"
#include "tests/spot/EditorTestSupport.h"

using Velmor::NData::strategyErrorMessage;

TEST(StrategyErrorTableTest, ListedCodesHaveTheirTextsAndOthersNone) {
    struct Case {
        int code;
        const wchar_t* text;
    };
    // The rows pair codes that have a text with unlisted neighbours, such as 10107 with 10108, so
    // a run that is one code too long shows up. The two INT32 limits check that extreme codes also
    // give an empty text.
    const Case cases[] = {
        {-20, L""},
        {-19, L"被父账户冻结"},
        {-18, L"资金密码错误五次，请2小时后再试！"},
        {-16, L"来源不明(非IOS,Android,PC)"},
        {-1, L"交易密码免输超时"},
        {0, L""},
        {9999, L""},
        {10000, L"cookie失效"},
        {10001, L""},
        {10099, L""},
        {10100, L"止盈委托价0.01 ~ 100,000"},
        {10101, L"止损委托价 0.01 ~ 100,000"},
        {10107, L"卖出委托数量 btc: 0.01~1000 ltc: 0.1~100000"},
        {10108, L""},
        {10200, L"比率超出范围"},
        {20000, L"买入卖出参数错误"},
        {20003, L"参数缺少"},
        {20004, L""},
        {20009, L""},
        {20010, L"单次购买数量均值不能大于100000！"},
        {20015, L"单笔均值小于最小买入量!"},
        {20016, L"单笔均值小于最小卖出量!"},
        {20017, L""},
        {20019, L""},
        {20022, L"单笔委托上限应在1000-100000之间！"},
        {20025, L"委托间隔应在1-600秒之间！"},
        {20026, L""},
        {20500, L"该用户已经开通策略交易"},
        {90000, L""},
        {90001, L"下单失败"},
        {90004, L"订单不存在"},
        {90005, L""},
        {INT32_MIN, L""},
        {INT32_MAX, L""},
    };
    for (const Case& c : cases) {
        // Both lookups must agree for each code. The code is printed because the loop sets no
        // trace.
        EXPECT_EQ(strategyErrorMessage(c.code), c.text) << c.code;
        EXPECT_EQ(Velmor::NData::strategyErrorText(c.code), c.text) << c.code;
    }
}

// The sweep starts below the lowest listed code and ends above the highest. The count catches a
// code that is added or dropped where the sampled table above has no row, so it has to change
// together with the table.
TEST(StrategyErrorTableTest, FiftyOneCodesCarryAMessage) {
    // Every code of the nine runs, and nothing in between.
    int listed = 0;
    for (int code = -30; code <= 100000; ++code)
        if (!strategyErrorMessage(code).empty()) ++listed;
    EXPECT_EQ(listed, 51);
}
