#include <gtest/gtest.h>

#include "core/Exception.h"
#include "core/SequentialBuffer.h"

using Velmor::OS::Exception;
using Velmor::Util::SequentialBuffer;

namespace {

struct Bar {
    long long time = 0;
    double close = 0;
};

TEST(SequentialBuffer, HoldsTheNewest1024Positions) {
    SequentialBuffer<Bar> buf;
    EXPECT_TRUE(buf.isEmpty());
    EXPECT_THROW(buf.at(0), Exception);
    EXPECT_THROW(buf.last(), Exception);
    for (int i = 0; i < 1025; ++i) buf.append(Bar{i, i * 1.5});
    EXPECT_EQ(buf.end, 1025);
    EXPECT_EQ(buf.oldest(), 1);
    EXPECT_EQ(buf.size(), 1024);
    EXPECT_THROW(buf.at(buf.end - 1025), Exception);  // the 1,025th append dropped position 0
    EXPECT_THROW(buf.at(buf.end), Exception);
    EXPECT_EQ(buf.at(1).time, 1);
    EXPECT_EQ(buf.at(1024).time, 1024);
    EXPECT_EQ(buf.last().time, 1024);
    // Position p lives in slot p & mask, which the chart reads directly.
    EXPECT_EQ(buf.data[static_cast<size_t>(1024 & buf.mask)].time, 1024);
}

TEST(SequentialBuffer, AppendUpToFillsWithZeroedElements) {
    SequentialBuffer<Bar> buf;
    buf.append(Bar{7, 7});
    buf.appendUpTo(3);
    EXPECT_EQ(buf.end, 4);
    EXPECT_EQ(buf.at(0).time, 7);
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(buf.at(p).time, 0);
    buf.appendUpTo(2);  // already held
    EXPECT_EQ(buf.end, 4);

    // Slots reused after wrapping are zeroed, not left with old values.
    for (int i = 0; i < 2000; ++i) buf.append(Bar{1, 1});
    buf.appendUpTo(buf.end + 5);
    EXPECT_EQ(buf.last().time, 0);
    // A jump past a whole ring leaves only zeroed elements.
    buf.appendUpTo(buf.end + 5000);
    for (int p = buf.oldest(); p < buf.end; ++p) ASSERT_EQ(buf.at(p).close, 0) << p;
}

TEST(SequentialBuffer, ClearStartsAgainAtPositionZero) {
    SequentialBuffer<Bar> buf;
    buf.clear();  // empty: nothing
    EXPECT_EQ(buf.end, 0);
    for (int i = 0; i < 10; ++i) buf.append(Bar{i, 1});
    buf.clear();
    EXPECT_TRUE(buf.isEmpty());
    EXPECT_THROW(buf.at(0), Exception);
    EXPECT_EQ(buf.data.size(), 1024u);
    EXPECT_EQ(buf.data[5].time, 0);  // fresh default storage
    buf.append(Bar{42, 0});
    EXPECT_EQ(buf.at(0).time, 42);
}

}  // namespace
