// Delays between reconnect attempts.

#include <gtest/gtest.h>

#include "platform/sio/sio_backoff.h"

using sio::detail::reconnect_delay;

TEST(SioBackoff, GrowsFromTheDelayAndStopsAtTheMaximum) {
    // With random01 = 0.5 the spread factor is exactly 1: the bare base delay shows.
    const unsigned expected[] = {2000, 4000, 8000, 16000, 30000, 30000, 30000};
    for (unsigned attempt = 0; attempt < 7; ++attempt)
        EXPECT_EQ(reconnect_delay(attempt, 2000, 30000, 0.5), expected[attempt]) << attempt;
}

TEST(SioBackoff, JitterSpreadsAroundTheBaseWithinTheMaximum) {
    struct Case {
        unsigned attempt;
        double random;
        unsigned expected;
    } cases[] = {
        {0, 0.0, 1000},      // half the base
        {0, 0.999999, 2999}, // just under one and a half times the base
        {1, 0.25, 3000},     // base 4000 at factor 0.75
        {4, 0.0, 15000},     // base capped at 30000, then halved
        {4, 0.9, 30000},     // spread above the cap is capped again
    };
    for (const Case& c : cases)
        EXPECT_EQ(reconnect_delay(c.attempt, 2000, 30000, c.random), c.expected) << c.attempt << " " << c.random;
}

TEST(SioBackoff, OddInputsStayBounded) {
    // Huge attempt counts neither overflow nor exceed the maximum.
    EXPECT_EQ(reconnect_delay(10000, 2000, 30000, 0.5), 30000u);
    EXPECT_EQ(reconnect_delay(4000000000u, 4000000000u, 4000000000u, 0.99), 4000000000u);
    // A maximum below the delay counts as the delay.
    EXPECT_EQ(reconnect_delay(3, 5000, 100, 0.5), 5000u);
    EXPECT_EQ(reconnect_delay(0, 0, 0, 0.7), 0u);
    // Out-of-range randomness is clamped instead of making a negative or huge delay.
    EXPECT_EQ(reconnect_delay(0, 2000, 30000, -1.0), 1000u);
    EXPECT_LE(reconnect_delay(0, 2000, 30000, 7.0), 3000u);
}
