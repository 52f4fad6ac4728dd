/*
 * Prints the state of the push connections and of one coin's market data to stdout, both when a
 * link changes and on a repeating timer. The constructor subscribes to the clients' link changes,
 * acquires the book and the trade history, and starts the timer. After that report() prints what
 * describe() builds and arms the timer again. The destructor releases with the same coin and level
 * that were acquired, so neither may change in between.
 */
#include "app/PushRunReport.h"

#include <cstdio>

#include "core/StringUtil.h"
#include "model/CoinList.h"
#include "model/OrderBookManager.h"
#include "model/TickerList.h"
#include "model/TradeHistoryManager.h"
#include "platform/win32/MessageLoopClock.h"
#include "push/ExchangeSioClientMap.h"

namespace Velmor {

namespace {

std::string narrow(const std::wstring& w) { return Util::wideToAnsi(w); }

}  // namespace

PushRunReport::PushRunReport(const std::string& coinKey) : coinKey_(coinKey) {
    NData::CoinList* coins = NData::CoinList::getInstance();
    auto coin = coins ? coins->find(coinKey) : nullptr;
    // A coin that is not in the list also gets "Dot01"; only one found as futures takes "0usd".
    level_ = coin && coin->kind == NData::COIN_FUTURES ? "0usd" : "Dot01";
    if (SIO::ExchangeSioClientMap* sites = SIO::ExchangeSioClientMap::getInstance()) {
        // Only the clients in the map at this moment are subscribed, while describe() asks the map
        // again for each report.
        const auto clients = sites->values();
        for (int i = 0; i < clients->size(); ++i)
            stateSubscriptions_.push_back(clients->get(i)->linkListeners.subscribe([this](SIO::SioClient& c) {
                // Each change once: a connection that keeps failing the same way says so once.
                std::string& last = printedLinks_[c.getFirstNamePart()];
                // State and reason are compared together, so the same state with a new reason
                // prints again. The first change for a name always prints: the map starts it as an
                // empty string, and this text holds at least a space.
                const std::string seen = std::to_string(c.getState()) + " " + c.getLinkReason();
                if (seen == last) return;
                last = seen;
                std::printf("Push %s: %s\n", c.getFirstNamePart().c_str(), c.describeLink().c_str());
                std::fflush(stdout);
            }));
    }
    if (auto* books = NData::OrderBookManager::getInstance()) books->acquire(coinKey_, level_);
    if (auto* trades = NData::TradeHistoryManager::getInstance()) trades->acquire(coinKey_);
    timer_.postDelayed([this] { report(); }, kReportEveryMs);
}

PushRunReport::~PushRunReport() {
    // The pending callback captures this, so it must not outlive the object.
    timer_.removeCallbacks();
    if (auto* books = NData::OrderBookManager::peekInstance()) books->release(coinKey_, level_);
    if (auto* trades = NData::TradeHistoryManager::peekInstance()) trades->release(coinKey_);
}

void PushRunReport::report() {
    for (const std::string& line : describe()) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    // Armed again only after printing, so one report is pending at a time.
    timer_.postDelayed([this] { report(); }, kReportEveryMs);
}

// A manager that is null leaves out its line, so callers can't rely on a fixed number of lines.
std::vector<std::string> PushRunReport::describe() const {
    std::vector<std::string> lines;
    if (SIO::ExchangeSioClientMap* sites = SIO::ExchangeSioClientMap::getInstance()) {
        std::string line = "Push:";
        const auto clients = sites->values();
        for (int i = 0; i < clients->size(); ++i) {
            const auto& c = clients->get(i);
            int subscribed = 0;
            for (const auto& h : c->getHandlers()) subscribed += h->isSubscribed() ? 1 : 0;
            line += " " + c->getFirstNamePart() + " " + c->describeLink() + ", " + std::to_string(subscribed) +
                    " channels, " + std::to_string(c->getEventCount()) + " events";
            // Prices shown while the link is down are old: say how old.
            const uint64_t now = Platform::MessageLoopClock::now();
            // The subtraction is unsigned, so an event time later than now would wrap to a huge
            // age without the last test. Zero counts as no event yet. Fractions are dropped: now
            // 12500 and last event 9600 give 2900 / 1000, printed as 2 s.
            if (c->getState() != SIO::SIO_OPEN && c->getLastEventAt() != 0 && now >= c->getLastEventAt())
                line += ", data " + std::to_string((now - c->getLastEventAt()) / 1000) + " s old";
            line += ";";
        }
        lines.push_back(line);
    }
    if (NData::TickerList* tickers = NData::TickerList::getInstance()) {
        std::string line = "Tickers:";
        for (int i = 0; i < tickers->size(); ++i) {
            const auto t = tickers->get(i);
            if (t->last > 0) line += " " + t->getName() + " " + narrow(t->lastText);
        }
        lines.push_back(line);
    }
    if (auto* books = NData::OrderBookManager::getInstance()) {
        auto book = books->getOrderBook(coinKey_, level_);
        auto bid = book ? book->getLevel(1) : nullptr;
        auto ask = book ? book->getLevel(-1) : nullptr;
        char text[160];
        // Both sides are needed: a book with only bids or only asks is reported as having no
        // levels. A text over 159 characters is cut by snprintf, not written past the buffer.
        if (bid && ask)
            std::snprintf(text, sizeof text, "Book %s %s: bid %.*f x %.4g, ask %.*f x %.4g", coinKey_.c_str(),
                          level_.c_str(), book->getPriceDecimals(true), bid->getPrice(), bid->getAmount(),
                          book->getPriceDecimals(true), ask->getPrice(), ask->getAmount());
        else
            std::snprintf(text, sizeof text, "Book %s %s: no levels yet", coinKey_.c_str(), level_.c_str());
        lines.push_back(text);
    }
    if (auto* trades = NData::TradeHistoryManager::getInstance()) {
        auto history = trades->getTradeHistory(coinKey_);
        // This text stays when there is no history, no snapshot or no rows.
        std::string line = "Trades " + coinKey_ + ": none yet";
        if (history) {
            NData::TradeHistory::ScopedSnapshot s(*history);
            if (s && s->rows.size() > 0) {
                const auto last = s->rows.get(s->rows.size() - 1);
                line = "Trades " + coinKey_ + ": " + std::to_string(s->rows.size()) + " recent, last " +
                       last->getPriceRawText() + " x " + last->getAmount() + " at " + narrow(last->getTimeText()) +
                       (last->getType() == "2" ? " (sell)" : " (buy)");
            }
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace Velmor
