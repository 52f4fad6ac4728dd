#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Each scenario starts a process of its own (the data layer and its singletons are made
    // once per process), from a fresh start of this program rather than a fork of it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
