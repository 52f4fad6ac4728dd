// The four client texts byte for byte, and values that may not be spliced into them.
#include <gtest/gtest.h>

#include "push/PushTexts.h"
#include "push/SioClientState.h"

using namespace Velmor::SIO;

// Single quotes throughout, and keys that are quoted in the first two texts but bare in the push
// type text: a standard JSON writer would produce neither form, so whole strings are compared.
TEST(PushTextsTest, TextsAreTheServersQuasiJson) {
    EXPECT_EQ(makeLoginText("100001"), "{'userid':'100001'}");
    EXPECT_EQ(makeConnectText("6F9619FF-8B86-D011-B42D-00C04FC964FF"),
              "{'appid':'6F9619FF-8B86-D011-B42D-00C04FC964FF','version':'2.1.0'}");
    EXPECT_EQ(makePushTypeText("vq_btc_ticker"), "{millInterval:300,type:'vq_btc_ticker',binary:false}");
    EXPECT_EQ(makePushTypeText("vq_future_account_lever_rate"),
              "{millInterval:300,type:'vq_future_account_lever_rate',binary:false}");
}

TEST(PushTextsTest, ValuesThatWouldChangeTheTextAreRefused) {
    // A refused value yields an empty string, never a shortened or escaped text. The full-width
    // digits and the trailing newline show that only plain ASCII digits pass.
    for (const char* bad : {"", "12a", "1'}", "1 2", "１２", "100001\n", "-1", "123456789012345678901234567890123"})
        EXPECT_EQ(makeLoginText(bad), "") << bad;
    // Spliced in, the last value would give {'appid':'{a}','version':'9','version':'2.1.0'}, a
    // second version key.
    for (const char* bad : {"", "ab'c", "a b", "x\"y", "{a}','version':'9"})
        EXPECT_EQ(makeConnectText(bad), "") << bad;
    // A harmless spelling is not enough: "bench" has only letters and is still refused.
    for (const char* bad : {"", "vq_btc_tickerx", "vq_btc_ticker'", "bench", "vq_btc_ticker',binary:true,x:'"})
        EXPECT_EQ(makePushTypeText(bad), "") << bad;
    // The explicit length keeps the NUL and the x after the 13-character name; built from the bare
    // literal, the string would end at the NUL and be a valid channel.
    EXPECT_EQ(makePushTypeText(std::string("vq_btc_ticker\0x", 15)), "");
}

TEST(PushTextsTest, StateMachineAllowsOnlyTheListedTransitions) {
    // to 1 from 0, 3, 4; to 2 from 1, 5; to 3 from 1; to 4 from any other; to 5 from 2.
    const bool legal[6][6] = {
        // to:  0      1      2      3      4      5
        {false, true, false, false, true, false},   // from 0
        {false, false, true, true, true, false},    // from 1
        {false, false, false, false, true, true},   // from 2
        {false, true, false, false, true, false},   // from 3
        {false, true, false, false, false, false},  // from 4
        {false, false, true, false, true, false},   // from 5
    };
    // All 36 pairs are checked, so a newly allowed transition fails too, as does a state moving to
    // itself.
    for (int from = 0; from < 6; ++from)
        for (int to = 0; to < 6; ++to) EXPECT_EQ(isLegalSioTransition(from, to), legal[from][to]) << from << "->" << to;
}
