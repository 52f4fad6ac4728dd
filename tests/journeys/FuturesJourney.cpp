// The futures journey: a trader of the international site moves coins to the futures account,
// opens a long with a limit order over the book (it fills at once at the book's asks), watches
// the position's profit follow the contract's price, closes it at the book's bids and finds the
// realised profit where the profit cell stood, and switches the lever rate and the margin mode:
// refused while the position is held (nothing is sent), accepted once it is closed. Nothing at
// the exchange is driven but through the program, except the prices pushed to move the profit
// and the market's clock, held from before the program's start: the contracts are delivered
// every Friday at 16:00 on the exchange's clock, and a delivery inside the run takes this week's
// contract away (the frame goes to the site's spot BTC) and lists the others under other
// periods, the quarter's too two weeks before a quarter's end: no contract stays as it was
// across every one.
#include "FuturesJourney.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Journeys.h"
#include "JourneySteps.h"

namespace Velmor {
namespace Journeys {

namespace {

constexpr int kSeenMs = 5000;
const char* const kTraderId = "100100";

// On the login window, from its top right corner: the international site's tab.
constexpr int kComTabDx = -226, kComTabDy = 88;
// The frame's coin title in the title band opens the coin list; on the list, from its top
// left corner, this week's BTC contract, next week's a row under it.
constexpr int kCoinTitleX = 143, kCoinTitleY = 12;
constexpr int kThisWeekBtcDx = 61, kThisWeekBtcDy = 142, kCoinRowHeight = 25;
// The frame's coin title ("合约当周 BTC1218").
const ScreenRect kCoinTitle{90, 2, 150, 20};
// The futures order window, where the spot one opens (at the frame's left under the chart's
// period bar), and on it, from its top left corner: price, amount, open long, and the line of
// the available margin.
const ScreenRect kFuturesOrderWindow{kSpotOrderWindow.x, kSpotOrderWindow.y, 272, 438};
const int kPriceX = kFuturesOrderWindow.x + 131, kPriceY = kFuturesOrderWindow.y + 109;
const int kAmountX = kFuturesOrderWindow.x + 129, kAmountY = kFuturesOrderWindow.y + 141;
const int kOpenLongX = kFuturesOrderWindow.x + 71, kOpenLongY = kFuturesOrderWindow.y + 302;
const ScreenRect kAvailableMargin{kFuturesOrderWindow.x + 82, kFuturesOrderWindow.y + 187, 150, 18};
// The futures account bar over the positions: margin mode and lever rate, after the account's
// name (国际站 trader@velmor.test, as wide as it is), and the transfer button; the figures stand
// beside them on this screen.
constexpr int kMarginModeX = 306, kLeverX = 366, kTransferX = 1201, kAccountBarY = 614;
const ScreenRect kMarginModeButton{286, 604, 42, 20};
const ScreenRect kLeverButton{334, 604, 64, 20};
// On the two drop lists, from their top left corners: the second choice (fixed margin, 20x).
constexpr int kSecondChoiceDx = 30, kSecondChoiceDy = 60;
// On the transfer window, from its top left corner: the amount and the confirm button.
constexpr int kTransferAmountDx = 223, kTransferAmountDy = 178;
constexpr int kTransferConfirmDx = 190, kTransferConfirmDy = 345;
// On the message window, from its top left corner: OK.
constexpr int kMessageOkDx = 210, kMessageOkDy = 178;
// The first row of the positions: the green of a long's contract cell, its profit and
// profit-rate cells, and its close-all button.
const ScreenRect kFirstPositionRow{140, 652, 870, 20};
const ScreenRect kFirstPositionProfit{580, 652, 160, 20};
constexpr uint32_t kLongGreen = 0x068814;
constexpr int kCloseAllX = 989, kCloseAllY = 662;
// A resting place for the pointer: over the trades list.
constexpr int kRestX = 1180, kRestY = 300;

// A drawn window of the program with this title.
bool waitForWindow(Journey& j, const char* title, TopWindow* found) {
    return j.waitFor(
        [&] {
            *found = j.screen().findWindow(title);
            return found->xid != 0 && j.screen().distinctColours(found->rect) >= 4;
        },
        kSeenMs);
}

bool waitGone(Journey& j, const char* title) {
    return j.waitFor([&] { return j.screen().findWindow(title).xid == 0; }, kSeenMs);
}

// The trader's futures state at the exchange, as the control route answers it.
std::string simState(Journey& j) {
    return j.exchange().control("futures/state", std::string(R"({"userId":")") + kTraderId + "\"}");
}

double numberAfter(const std::string& text, const std::string& key) {
    const size_t at = text.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + key.size() + 3);
}

bool holdsPositions(const std::string& state) { return state.find("\"positions\":[]") == std::string::npos; }

void pushContractPrice(Journey& j, double last) {
    char body[320];
    std::snprintf(body, sizeof body,
                  R"({"channel":"vq_btc_future_ticker_this_week","data":{"buy":%.2f,"sell":%.2f,"high":%.2f,"low":%.2f,)"
                  R"("last":"%.2f","limitHigh":%.2f,"limitLow":%.2f,"vol":"1000"}})",
                  last - 0.01, last + 0.01, last + 0.01, last - 0.01, last, last * 1.05, last * 0.95);
    j.exchange().control("push/send", body);
}

}  // namespace

Step marketHeld() {
    return {"the exchange's market held still before the program starts", [](Journey& j) {
                j.exchange().holdMarket();
                return std::string();
            }};
}

Step internationalSiteTab() {
    return {"the login window on the international site's tab", [](Journey& j) {
                const TopWindow w = loginWindow(j);
                if (!w.xid) return std::string("no login window");
                const int x = w.rect.x + w.rect.w + kComTabDx, y = w.rect.y + kComTabDy;
                Screen::click(x, y);
                // The chosen tab is underlined in blue.
                return expect(j.waitFor([&] { return j.screen().countColour(ScreenRect{x - 40, y + 13, 80, 2}, 0x2E86DE, 24) > 100; },
                                        kSeenMs),
                              "the international site's tab is not chosen");
            }};
}

// The chart's volume pane under the price (right of the order window), and the green and red
// of rising and falling bars.
const ScreenRect kVolumeBars{280, 395, 510, 60};
constexpr uint32_t kRisingGreen = 0x1BD357, kFallingRed = 0xE82F2F;

Step chooseContract(const std::string& period) {
    const int row = period == "next_week" ? 1 : 0;
    return {period + "'s BTC contract chosen: the futures order window opens, the chart shows its volume", [row](Journey& j) {
                // The list opens under the pointer as it comes over the coin's name, and any click
                // on the list closes it: the trader moves there, waits for it, and picks a row.
                Screen::move(kCoinTitleX, kCoinTitleY);
                TopWindow list;
                if (!waitForWindow(j, "KlineDataSelector", &list)) return std::string("no coin list");
                Screen::click(list.rect.x + kThisWeekBtcDx, list.rect.y + kThisWeekBtcDy + row * kCoinRowHeight);
                Screen::move(kRestX, kRestY);
                TopWindow order;
                if (!waitForWindow(j, "FuturesTradeWnd", &order)) return std::string("no futures order window");
                // The contract's own bars, with its volume in contracts.
                return expect(j.waitFor(
                                  [&] {
                                      return j.screen().countColour(kVolumeBars, kRisingGreen, 60) +
                                                 j.screen().countColour(kVolumeBars, kFallingRed, 60) >
                                             300;
                                  },
                                  kSeenMs),
                              "the volume pane shows no bars");
            }};
}

namespace {

Step transfer() {
    return {"2 BTC moved from the spot to the futures account", [](Journey& j) {
                const double before = numberAfter(simState(j), "btc");
                const uint64_t margin = j.screen().regionHash(kAvailableMargin);
                Screen::click(kTransferX, kAccountBarY);
                TopWindow w;
                if (!waitForWindow(j, "FuturesTransferWnd", &w)) return std::string("no transfer window");
                const int ax = w.rect.x + kTransferAmountDx, ay = w.rect.y + kTransferAmountDy;
                Screen::click(ax, ay);
                typeAndSee(j, ScreenRect{ax - 120, ay - 10, 240, 20}, "2");
                j.screenshot("form-filled");
                Screen::click(w.rect.x + kTransferConfirmDx, w.rect.y + kTransferConfirmDy);
                if (!waitGone(j, "FuturesTransferWnd")) return std::string("the transfer window stayed open");
                if (!j.waitFor([&] { return numberAfter(simState(j), "btc") == before + 2; }, kSeenMs))
                    return std::string("the exchange's futures account did not grow by 2 BTC");
                if (requestsTo(j, "future/api/devolveFutureMoney.do") != 1) return std::string("not one transfer request");
                return expect(j.waitFor([&] { return j.screen().regionHash(kAvailableMargin) != margin; }, kSeenMs),
                              "the order window's available margin did not change");
            }};
}

// The trader's futures orders at the exchange, as flat objects of the control route's answer.
std::string simOrders(Journey& j) {
    return j.exchange().control("futures/orders", std::string(R"({"userId":")") + kTraderId + "\"}");
}

// The last order of the exchange's list: the text from its opening brace.
std::string lastOrder(const std::string& orders) {
    const size_t at = orders.rfind("{\"amount\"");
    return at == std::string::npos ? std::string() : orders.substr(at);
}

// A limit buy of `contracts` long contracts 1 % over the book of the contract of the period
// the order window shows: it fills at once at the book's asks, and the position is listed.
// The contract is the one `contract` names when it names one; else it is noted there.
Step openLong(const std::string& period, int contracts, std::shared_ptr<std::string> contract) {
    const std::string amount = std::to_string(contracts);
    return {"a limit buy of " + amount + " long contracts 1 % over " + period +
                "'s book fills at once, at the book's asks: the position is listed",
            [period, contracts, amount, contract](Journey& j) {
                // Over the best ask, inside the contract's price limits (5 % either side): the
                // order crosses the book at any hour the market is at.
                const BookTop book = bookTop(j, "com", "btc", period);
                if (contract->empty()) *contract = book.contractId;
                if (book.contractId != *contract)
                    return "the exchange lists " + book.contractId + " as " + period + "'s contract, not " + *contract;
                const double ask = book.ask;
                const double limit = std::floor(ask * 1.01 * 100) / 100;
                const int placed = requestsTo(j, "future/api/trade.do");
                const std::string before = lastOrder(simOrders(j));
                Screen::click(kPriceX, kPriceY);
                typeAndSee(j, ScreenRect{kPriceX - 45, kPriceY - 10, 90, 20}, priceText(limit));
                Screen::click(kAmountX, kAmountY);
                typeAndSee(j, ScreenRect{kAmountX - 45, kAmountY - 10, 90, 20}, amount);
                j.screenshot("form-filled");
                Screen::click(kOpenLongX, kOpenLongY);
                std::string order;
                if (!j.waitFor([&] { return (order = lastOrder(simOrders(j))) != before; }, kSeenMs))
                    return std::string("no order at the exchange");
                if (requestsTo(j, "future/api/trade.do") != placed + 1) return std::string("not one order request");
                if (order.find("\"contractId\":" + *contract + ",") == std::string::npos)
                    return "the order is not on contract " + *contract + ": " + order;
                if (numberAfter(order, "type") != 1 || numberAfter(order, "amount") != contracts ||
                    std::fabs(numberAfter(order, "price") - limit) > 0.005)
                    return "the exchange's order is not an open long of " + amount + " at " + priceText(limit) + ": " + order;
                if (numberAfter(order, "status") != 2) return "the order did not fill at once: " + order;
                // Filled against the asks of the book looked at, best first (the market is held
                // still): at the best ask or a few levels over it, far under its own limit.
                const double average = numberAfter(order, "priceAvg");
                if (average < ask - 0.005 || average > ask * 1.0005)
                    return "the order filled at " + priceText(average) + " on average, not at the book (best ask " + priceText(ask) + ")";
                j.figure(amount + " contracts bought at " + priceText(average) + " on average, best ask " + priceText(ask) +
                         ", limit " + priceText(limit));
                return expect(j.waitFor([&] { return j.screen().countColour(kFirstPositionRow, kLongGreen, 40) > 20; }, kSeenMs),
                              "no long position row");
            }};
}

Step profitFollowsPrice() {
    return {"the contract's price moves to 700 and then 560: the profit follows", [](Journey& j) {
                // Only the pushes here move the price meanwhile.
                j.exchange().control("live/pause", R"({"paused":true})");
                std::string missing;
                uint64_t before = j.screen().regionHash(kFirstPositionProfit);
                for (double price : {700.0, 560.0}) {
                    const auto sent = std::chrono::steady_clock::now();
                    pushContractPrice(j, price);
                    if (!j.waitFor([&] { return j.screen().regionHash(kFirstPositionProfit) != before; }, kSeenMs)) {
                        missing = "the profit did not change at " + std::to_string(static_cast<int>(price));
                        break;
                    }
                    char figure[96];
                    std::snprintf(figure, sizeof figure, "contract price %.0f pushed to a changed profit cell: %.0f ms", price,
                                  Journey::msSince(sent));
                    j.figure(figure);
                    before = j.screen().regionHash(kFirstPositionProfit);
                    j.screenshot("at-" + std::to_string(static_cast<int>(price)));
                }
                j.exchange().control("live/pause", R"({"paused":false})");
                return missing;
            }};
}

// Chooses the second entry of a drop list of the account bar and waits for the message that
// refuses it; the message is closed again.
std::string refusedChoice(Journey& j, int buttonX, const char* listTitle, const char* path) {
    const int sentBefore = requestsTo(j, path);
    Screen::click(buttonX, kAccountBarY);
    TopWindow list;
    if (!waitForWindow(j, listTitle, &list)) return std::string("no list ") + listTitle;
    Screen::click(list.rect.x + kSecondChoiceDx, list.rect.y + kSecondChoiceDy);
    TopWindow message;
    if (!waitForWindow(j, "InfoShowingWnd", &message)) return std::string("no message refusing the change");
    j.screenshot(std::string(listTitle) + "-refused");
    Screen::click(message.rect.x + kMessageOkDx, message.rect.y + kMessageOkDy);
    if (!waitGone(j, "InfoShowingWnd")) return std::string("the message stayed open");
    return expect(requestsTo(j, path) == sentBefore, std::string("a request was sent: ") + path);
}

Step switchesRefused() {
    return {"with the position held, fixed margin and 20x lever are refused", [](Journey& j) {
                std::string missing = refusedChoice(j, kMarginModeX, "MarginModeListWnd", "future/api/switchPosition.do");
                if (missing.empty()) missing = refusedChoice(j, kLeverX, "LeverageListWnd", "future/api/changeLeverRate.do");
                if (!missing.empty()) return missing;
                const std::string state = simState(j);
                return expect(numberAfter(state, "bondType") == 1 && numberAfter(state, "btcLever") == 10,
                              "the exchange's account changed: " + state);
            }};
}

Step closePosition() {
    return {"close all at market: the position is gone, realised at the book's bids as the profit cell stood", [](Journey& j) {
                // The profit cell values the position at the contract's last price, as the
                // exchange does; closing sells at the bids, a tick under it. The market moves on
                // meanwhile: a few hundredths of a dollar a second, a few ten-thousandths of a
                // coin on 10 contracts. Valued at the index instead, they were apart by the
                // contract's premium (some thousandths of a coin).
                const double unrealised = numberAfter(simState(j), "profitUnreal");
                const double bid = bookTop(j, "com", "btc", "this_week").bid;
                const int accountReads = requestsTo(j, "future/api/userinfo.do");
                j.screenshot("profit-before-closing");
                Screen::click(kCloseAllX, kCloseAllY);
                if (!j.waitFor([&] { return !holdsPositions(simState(j)); }, kSeenMs))
                    return std::string("the exchange still holds the position");
                if (requestsTo(j, "future/api/futureDealAll.do") != 1) return std::string("not one close-all request");
                const std::string close = lastOrder(simOrders(j));
                const double average = numberAfter(close, "priceAvg"), realised = numberAfter(close, "closeProfit");
                char figure[160];
                std::snprintf(figure, sizeof figure, "closed at %.2f on average (best bid %.2f): realised %.5f, unrealised before %.5f",
                              average, bid, realised, unrealised);
                j.figure(figure);
                if (average < bid * 0.997 || average > bid * 1.003) return "not closed at the book: " + std::string(figure);
                if (std::fabs(realised - unrealised) > 0.001) return "the realised profit is not the profit shown: " + std::string(figure);
                if (!j.waitFor([&] { return j.screen().countColour(kFirstPositionRow, kLongGreen, 40) < 5; }, kSeenMs))
                    return std::string("the closed position is still listed");
                if (numberAfter(simState(j), "profitReal") != realised)
                    return std::string("the exchange's account does not carry the realised profit");
                // The account bar's realised profit follows once the program reads the account again.
                const bool read = j.waitFor([&] { return requestsTo(j, "future/api/userinfo.do") > accountReads; }, kSeenMs);
                j.screenshot("realised");
                return expect(read, "the program did not read the futures account again");
            }};
}

Step switchesAccepted() {
    return {"without a position, 20x lever and then fixed margin are accepted", [](Journey& j) {
                const uint64_t lever = j.screen().regionHash(kLeverButton);
                Screen::click(kLeverX, kAccountBarY);
                TopWindow list;
                if (!waitForWindow(j, "LeverageListWnd", &list)) return std::string("no lever list");
                Screen::click(list.rect.x + kSecondChoiceDx, list.rect.y + kSecondChoiceDy);
                if (!j.waitFor([&] { return numberAfter(simState(j), "btcLever") == 20; }, kSeenMs))
                    return std::string("the exchange's lever rate is not 20");
                if (!j.waitFor([&] { return j.screen().regionHash(kLeverButton) != lever; }, kSeenMs))
                    return std::string("the lever button still shows the old rate");
                j.screenshot("lever-20");
                const uint64_t mode = j.screen().regionHash(kMarginModeButton);
                Screen::click(kMarginModeX, kAccountBarY);
                if (!waitForWindow(j, "MarginModeListWnd", &list)) return std::string("no margin-mode list");
                Screen::click(list.rect.x + kSecondChoiceDx, list.rect.y + kSecondChoiceDy);
                if (!j.waitFor([&] { return numberAfter(simState(j), "bondType") == 2; }, kSeenMs))
                    return std::string("the exchange's account is not in fixed margin");
                Screen::move(kRestX, kRestY);
                return expect(j.waitFor([&] { return j.screen().regionHash(kMarginModeButton) != mode; }, kSeenMs),
                              "the margin-mode button still shows cross margin");
            }};
}

// The delivery the delivery journey crosses: Friday 2026-12-18 at 16:00 on the exchange's clock.
constexpr int64_t kDelivery = 1797580800000;

// The requests for bars the exchange has received with this market id.
int barRequestsOf(Journey& j, const std::string& marketId) {
    const std::string log = j.exchange().control("rest/requests");
    const std::string path = "\"path\":\"api/klineData.do\",\"query\":\"marketFrom=" + marketId + "&";
    int n = 0;
    for (size_t at = log.find(path); at != std::string::npos; at = log.find(path, at + 1)) ++n;
    return n;
}

Step marketHeldBeforeTheDelivery() {
    return {"the exchange's market held 30 s before Friday's delivery, before the program starts", [](Journey& j) {
                j.exchange().holdMarketAt(kDelivery - 30000);
                return std::string();
            }};
}

Step deliveryPasses(std::shared_ptr<std::string> contract) {
    return {"the delivery passes: the contract is this week's, its position held, its bars asked for as before", [contract](Journey& j) {
                const uint64_t title = j.screen().regionHash(kCoinTitle);
                const std::string marketId = contract->size() > 11 ? contract->substr(9, 2) : std::string();
                const int bars = barRequestsOf(j, marketId);
                if (bars == 0) return "the chart never asked for the bars of market " + marketId;
                j.exchange().holdMarketAt(kDelivery + 30000);
                // The exchange lists the contract as this week's from the delivery on: the title
                // band says so once the list reaches the program.
                if (bookTop(j, "com", "btc", "this_week").contractId != *contract)
                    return "the exchange lists another contract than " + *contract + " as this week's";
                if (!j.waitFor([&] { return j.screen().regionHash(kCoinTitle) != title; }, kSeenMs))
                    return std::string("the title band still names the contract next week's");
                // The depth and trade panes follow the contract to this week's channels, which carry
                // it now, and let go of next week's, which carry the contract listed after it.
                auto subscribed = [&](const std::string& channel) {
                    return j.exchange().control("live/stats").find("\"channel\":\"" + channel + "\"") != std::string::npos;
                };
                if (!j.waitFor(
                        [&] {
                            return subscribed("vq_btc_future_depth_this_week_driven_200") &&
                                   subscribed("vq_btc_future_trade_this_week") &&
                                   !subscribed("vq_btc_future_depth_next_week_driven_200") &&
                                   !subscribed("vq_btc_future_trade_next_week");
                        },
                        kSeenMs))
                    return "the depth and trade panes do not show this week's book and trades: " +
                           j.exchange().control("live/stats");
                if (!holdsPositions(simState(j))) return std::string("the exchange no longer holds the position");
                if (j.screen().countColour(kFirstPositionRow, kLongGreen, 40) <= 20) return std::string("the position is no longer listed");
                // The chart goes on asking for the contract's bars by the market id it was listed with.
                return expect(j.waitFor([&] { return barRequestsOf(j, marketId) > bars; }, kSeenMs),
                              "no request for the bars of market " + marketId + " after the delivery");
            }};
}

}  // namespace

std::vector<Step> futuresDeliveryJourney() {
    auto contract = std::make_shared<std::string>();
    return {
        marketHeldBeforeTheDelivery(),
        startProgram(),
        mainFrameLive(false),
        loginWindowOpens(),
        internationalSiteTab(),
        passwordLogin("trader@velmor.test", "velmor-demo", false),
        chooseContract("next_week"),
        openLong("next_week", 10, contract),
        deliveryPasses(contract),
        openLong("this_week", 3, contract),
        closePosition(),
    };
}

std::vector<Step> futuresJourney() {
    return {
        marketHeld(),
        startProgram(),
        mainFrameLive(false),
        loginWindowOpens(),
        internationalSiteTab(),
        passwordLogin("trader@velmor.test", "velmor-demo", false),
        chooseContract(),
        transfer(),
        openLong("this_week", 10, std::make_shared<std::string>()),
        profitFollowsPrice(),
        switchesRefused(),
        closePosition(),
        switchesAccepted(),
    };
}

}  // namespace Journeys
}  // namespace Velmor
