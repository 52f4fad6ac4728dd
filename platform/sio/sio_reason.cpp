/*
 * Scans backwards from a line's final ')', counting nesting depth until its matching '(' turns up.
 */
#include "platform/sio/sio_reason.h"

namespace sio {
namespace detail {

std::string systemWords(const std::string& logLine) {
    if (logLine.empty() || logLine.back() != ')') return std::string();
    int depth = 0;
    for (size_t i = logLine.size(); i-- > 0;) {
        if (logLine[i] == ')') ++depth;
        if (logLine[i] != '(' || --depth != 0) continue;
        if (i == 0 || logLine[i - 1] != ' ') return std::string();
        // For "x (ab)", i is 2 and the size 6, so substr(3, 2) gives "ab".
        return logLine.substr(i + 1, logLine.size() - i - 2);
    }
    return std::string();
}

}  // namespace detail
}  // namespace sio
