// Text and path conversions of the layer: outside text never fails, paths take '\' as '/',
// and the allocation-free form used on crash paths never overruns its buffer.

#include "platform/win32/Folders.h"
#include "platform/win32/Utf8.h"

#include <gtest/gtest.h>

#include <string>

using namespace Velmor::Platform;

TEST(Conversion, WideAndUtf8RoundTripAndBadInputBecomesReplacement) {
    const std::wstring text = L"价格(BTC) \u00E9\U0001F600";
    EXPECT_EQ(utf8ToWide(wideToUtf8(text)), text);
    struct Case {
        std::string utf8;
        std::wstring wide;
    } cases[] = {
        {"\xE4\xBB\xB7x\xE4\xBB", L"价x\uFFFD"},     // cut short at the end
        {"\xFF" "A", L"\uFFFDA"},                     // not a lead byte
        {"\xE4" "AB", L"\uFFFDAB"},                   // lead byte without its continuation
        {"\xED\xA0\x80", L"\uFFFD"},                  // an encoded surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD"},              // above U+10FFFF
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToWide(c.utf8), c.wide) << c.utf8;
    // Wide values Unicode cannot hold are written as U+FFFD, not as broken bytes.
    EXPECT_EQ(wideToUtf8(std::wstring{wchar_t(0xD800), wchar_t(0x110000)}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Conversion, PathsTakeBackslashesAsSlashesAndTheFixedBufferFormStopsInTime) {
    EXPECT_EQ(utf8Path(L"C:\\data\\价.db"), "C:/data/\xE4\xBB\xB7.db");
    EXPECT_EQ(utf8Path(nullptr), "");

    char buf[8];
    EXPECT_TRUE(widePathToUtf8(L"a\\b", buf, sizeof buf));
    EXPECT_STREQ(buf, "a/b");
    // "价价" needs 6 bytes and a NUL: fits in 7, not in 6, and a too-small buffer is still
    // terminated without a cut character.
    EXPECT_TRUE(widePathToUtf8(L"价价", buf, 7));
    EXPECT_FALSE(widePathToUtf8(L"价价", buf, 6));
    EXPECT_STREQ(buf, "\xE4\xBB\xB7");
    EXPECT_FALSE(widePathToUtf8(L"x", buf, 0));
    EXPECT_FALSE(widePathToUtf8(L"x", nullptr, 4));
}
