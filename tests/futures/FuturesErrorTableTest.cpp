// The futures error table: every code of 20000..20038 has its text, nothing else has one.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "futures/FuturesErrorTable.h"

using namespace Velmor::NData;

// Each code is read through both futuresErrorMessage and futuresErrorText, which must agree inside
// the range and outside it.
TEST(FuturesErrorTable, EveryCodeOfTheRangeAndNoOther) {
    std::set<std::wstring> texts;
    for (uint32_t code = 20000; code <= 20038; ++code) {
        const std::wstring text = futuresErrorMessage(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_EQ(text, futuresErrorText(code));
        texts.insert(text);
    }
    // The set drops duplicates, so 39 (20038 - 20000 + 1) also proves that no two codes share a
    // text.
    EXPECT_EQ(texts.size(), 39u);
    EXPECT_EQ(futuresErrorMessage(20000), L"cookie失效(或referer不正确)");
    EXPECT_EQ(futuresErrorMessage(20012), L"开仓后您的担保金率低于90%，不能继续加仓");
    EXPECT_EQ(futuresErrorMessage(20034), L"买单委托价格大于触发价格的103%;或卖单委托价格小于触发价格的97%");
    EXPECT_EQ(futuresErrorMessage(20038), L"根据相关法律,您所在的国家或地区不能使用该功能");
    // Both neighbours of the range, zero, the largest value, and -20000, which wraps to
    // 4294947296.
    for (uint32_t code : {19999u, 20039u, 0u, 4294967295u, static_cast<uint32_t>(-20000)}) {
        EXPECT_EQ(futuresErrorMessage(code), L"") << code;
        EXPECT_EQ(futuresErrorText(code), L"") << code;
    }
}
