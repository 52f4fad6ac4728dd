#pragma once
// What the program's run says about the live market until the windows exist: the push
// connections as they open, drop, fail (and why) and close, and every few seconds the
// channels each has subscribed (and, while a link is down, how old its data is), the latest
// ticker of every coin, and the book and the last trade of the coin the main frame shows
// (whose book and trade history it uses, as the market panel will).
//
// Threading: UI thread.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Handler.h"
#include "core/ListenerList.h"

namespace Velmor {

class PushRunReport {
public:
    static constexpr unsigned kReportEveryMs = 5000;

    explicit PushRunReport(const std::string& coinKey);
    ~PushRunReport();
    PushRunReport(const PushRunReport&) = delete;
    PushRunReport& operator=(const PushRunReport&) = delete;

    // The lines of one report (tickers, book, trade, channels), as printed.
    std::vector<std::string> describe() const;

private:
    void report();

    std::string coinKey_;
    std::string level_;
    std::vector<OS::Subscription> stateSubscriptions_;
    std::map<std::string, std::string> printedLinks_;  // site -> state and reason last printed
    OS::Handler timer_;
};

}  // namespace Velmor
