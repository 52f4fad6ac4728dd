// The reason of a failed connect as the system words it, never cut inside its own parentheses.
#include <gtest/gtest.h>

#include <string>

#include "platform/sio/sio_reason.h"

// The group must close the line, and its start is the parenthesis that balances the last one, not
// the nearest: in "(a (b) c)" the inner pair is passed over and "a (b) c" comes out.
TEST(SioReason, TheSystemsWordsAreTheLastGroupTakenWhole) {
    struct Case {
        const char* line;
        const char* words;
    };
    // An empty answer means no group was found. "glued(words)" lacks the space before the
    // parenthesis, and "(at the start)" has no text ahead of it.
    const Case cases[] = {
        {"asio async_connect error: system:111 (Connection refused)", "Connection refused"},
        {"asio async_resolve error: system:1 (Host not found (authoritative))", "Host not found (authoritative)"},
        {"asio async_resolve error: system:2 (Host not found (non-authoritative), try again later)",
         "Host not found (non-authoritative), try again later"},
        {"handshake error: (a (b) c)", "a (b) c"},
        {"no group here", ""},
        {"unbalanced)", ""},
        {"glued(words)", ""},
        {"", ""},
        {"(at the start)", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(sio::detail::systemWords(c.line), c.words) << c.line;
}
