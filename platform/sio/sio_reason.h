#pragma once
// The system's words in a line of websocketpp's error log: the last parenthesised group, taken
// whole ("asio async_resolve error: system:1 (Host not found (authoritative))" gives "Host not
// found (authoritative)"), so that a reason shown to the user is never cut in the middle.
//
// Threading: pure function; any thread.

#include <string>

namespace sio {
namespace detail {

// Empty when the line does not end with a group that a space opens.
std::string systemWords(const std::string& logLine);

}  // namespace detail
}  // namespace sio
