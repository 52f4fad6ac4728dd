// The spot strategy orders, as a trader places them: for each strategy kind of the spot order
// window (trigger, trail, iceberg, TWAP, OCO) one buy of cn LTC is chosen from the kinds box,
// filled in with prices around the market of the moment and placed; the trade panel's open
// orders turn to that kind's tab, where the order shows up and is cancelled with its row's
// cancel button. At the end the exchange's request record must
// show exactly one placement and one cancel of each kind: nothing sent twice, nothing lost.
#include "StrategyJourney.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "JourneySteps.h"

namespace Velmor {
namespace Journeys {

namespace {

constexpr int kShowMs = 5000;
// The open strategy orders reload every 3 s while shown: a new order is on screen within one
// reload after the exchange took it, a cancelled one gone at once.
constexpr int kListMs = 8000;

const char* const kTraderId = "100100";

// On the spot order window, from its top left corner (its page's layout: a 12 px inset, rows
// 26 px high): the kinds box, the first row of the kind's panel and the rows' pitch, the
// edits' middle.
const int kKindBoxX = kSpotOrderWindow.x + 153, kKindBoxY = kSpotOrderWindow.y + 99;
// The kinds box's list drops below it in a window of its own, one 24 px item per kind under a
// 1 px border.
const int kKindBoxBottom = kSpotOrderWindow.y + 111;
constexpr int kKindItemHeight = 24;
const int kPanelRowY0 = kSpotOrderWindow.y + 130;
constexpr int kPanelRowPitch = 30;
const int kEditX = kSpotOrderWindow.x + 153;
const int kOrderWindowTop = kSpotOrderWindow.y;
// From the window's bottom edge: the trade password's edit, the message line (its text) and
// the buy button.
constexpr int kPasswordFromBottom = 80, kMessageFromBottom = 39, kBuyButtonFromBottom = 24;
// The message line's green of an accepted order.
constexpr uint32_t kSuccessGreen = 0x03A103;

// The trade panel's open orders (under the main frame's chart): the left edge of the shown
// kind's list and its first row; each kind has its 56 px cancel cell (blue text) in a column
// of its own.
constexpr int kListLeft = 140, kFirstRowTop = 684, kRowHeight = 20, kCancelWidth = 56;
constexpr uint32_t kCancelBlue = 0x0000FF;

// An entry of a kind's panel: typed as it is (an amount of cash, a share, a count), a price
// worked out from the market when the order is placed (a share of the last price), or left as
// the panel opens it (both unset).
struct Entry {
    const char* text;
    double shareOfLast;
};
Entry typed(const char* text) { return {text, 0}; }
Entry priced(double shareOfLast) { return {nullptr, shareOfLast}; }
const Entry kLeftAsIs{nullptr, 0};

// The frame's coin title in the title band (and the band round it) opens the coin list; on the
// list, from its top left corner, the China site's LTC: the second row under its header. A
// resting place for the pointer: over the trades list.
constexpr int kCoinTitleX = 143, kCoinTitleY = 12;
const ScreenRect kCoinTitle{90, 2, 120, 22};
constexpr int kCnLtcDx = 61, kCnLtcDy = 67;
constexpr int kRestX = 1180, kRestY = 300;

// One strategy kind of the order window.
struct Kind {
    const char* name;        // the exchange's word for it ("trigger")
    const char* words;       // what the steps call it
    int comboIndex;          // its item in the kinds box
    int windowHeight;        // the order window's height with its panel
    int cancelLeft;          // its open orders' cancel cell, from the list's left edge
    // The panel's edits, row by row (the trigger panel's box of limit or market, which opens on
    // market, is left as it is).
    std::vector<Entry> rows;
    const char* submitPath;  // its REST paths at the exchange
    const char* cancelPath;
};

// A buy of each kind that the panel's checks let through, in cn LTC: amounts of cash well
// within the trader's 100000 CNY, and prices read off the market as the order is filled in,
// 5 to 10 % from the last price, further than it moves while the journey runs; the OCO form
// wants its take-profit under the last price and its stop-loss over it. The market walks with
// the date the exchange is at: fixed prices end on the wrong side of it on a later day, and
// cn BTC passes the 100000 the OCO form takes for a price in later years, where cn LTC stays
// far under it.
const std::vector<Kind>& kinds() {
    static const std::vector<Kind> k{
        {"trigger", "trigger", 3, 375, 0, {kLeftAsIs, priced(1.05), typed("500")},
         "api/strategy/submitPlanEntrust.do", "api/strategy/cancelPlanEntrust.do"},
        {"trail", "trailing", 4, 377, 566, {typed("500"), typed("1"), priced(0.95)},
         "api/strategy/submitTraceEntrust.do", "api/strategy/cancelTraceEntrust.do"},
        {"iceberg", "iceberg", 5, 419, 836, {typed("1000"), typed("100"), typed("0.1"), priced(1.05)},
         "api/submitContinuousEntrust.do", "api/cancelContinuousEntrust.do"},
        {"twap", "time-weighted", 6, 473, 922,
         {typed("2000"), typed("1"), typed("10"), typed("1000"), priced(1.05), typed("60")},
         "api/submitInitiativeEntrust.do", "api/cancelInitiativeEntrust.do"},
        {"oco", "take-profit/stop-loss (OCO)", 2, 461, 806,
         {typed("1000"), priced(0.9), priced(0.9), priced(1.1), priced(1.1)}, "api/strategy/submitOCOEntrust.do",
         "api/strategy/cancelOCOEntrust.do"},
    };
    return k;
}

// The trader's orders of a kind at the exchange: their ids and statuses (1 working, -1
// cancelled), read from the exchange's control route (the journeys read no model of the
// program).
struct SimStrategyOrder {
    std::string id;
    int status = 0;
    int symbol = -1;  // the coin: 0 BTC, 1 LTC
};

std::vector<SimStrategyOrder> simOrders(Journey& j, const Kind& kind) {
    const std::string text = j.exchange().control(
        "rest/strategy", std::string(R"({"userId":")") + kTraderId + R"(","kind":")" + kind.name + "\"}");
    std::vector<SimStrategyOrder> out;
    // {"orders":[{"id":1000,...,"status":1,...},...]}: flat objects.
    size_t at = text.find("\"orders\"");
    while (at != std::string::npos && (at = text.find('{', at + 1)) != std::string::npos) {
        const size_t end = text.find('}', at);
        const std::string obj = text.substr(at, end - at);
        auto number = [&](const char* key) {
            const std::string k = std::string("\"") + key + "\":";
            const size_t p = obj.find(k);
            return p == std::string::npos ? std::string() : obj.substr(p + k.size(), obj.find_first_of(",}", p + k.size()) - p - k.size());
        };
        SimStrategyOrder o;
        o.id = number("id");
        o.status = std::atoi(number("status").c_str());
        o.symbol = std::atoi(number("symbol").c_str());
        out.push_back(o);
        at = end;
    }
    return out;
}

// The kinds box's list: a small window of its own, hanging from the box's bottom edge.
TopWindow kindsList(Journey& j) {
    for (const TopWindow& w : j.screen().windows())
        if (w.viewable && w.rect.w < kSpotOrderWindow.w && std::abs(w.rect.y - kKindBoxBottom) <= 4) return w;
    return TopWindow{};
}

// The journey trades cn LTC (see kinds()): chosen from the coin list before the login, the
// order window opens on it.
Step chooseCnLtc() {
    return {"cn LTC chosen from the title band's coin list", [](Journey& j) {
                Screen::move(kRestX, kRestY);
                const uint64_t title = j.screen().regionHash(kCoinTitle);
                // The list opens under the pointer as it comes over the coin's name, and a click
                // on it picks a row and closes it.
                Screen::move(kCoinTitleX, kCoinTitleY);
                const TopWindow list = j.waitForDrawnWindow("KlineDataSelector", 4, kShowMs);
                if (!list.xid) return std::string("no coin list");
                j.screenshot("list-open");
                Screen::click(list.rect.x + kCnLtcDx, list.rect.y + kCnLtcDy);
                Screen::move(kRestX, kRestY);
                if (!j.waitFor([&] { return j.screen().findWindow("KlineDataSelector").xid == 0; }, kShowMs))
                    return std::string("the coin list stayed open");
                // The chart asks for LTC's bars (market 3), and the title band names the coin.
                const std::string ltcBars = "\"query\":\"marketFrom=3&";
                auto barsAsked = [&] { return j.exchange().control("rest/requests").find(ltcBars) != std::string::npos; };
                if (!j.waitFor(barsAsked, kShowMs)) return std::string("no K-lines of LTC were asked for");
                return expect(j.waitFor([&] { return j.screen().regionHash(kCoinTitle) != title; }, kShowMs),
                              "the title band still names the coin it had");
            }};
}

// The trader's account has strategy trading opened at the exchange (its user information says
// so); the order window refuses strategy orders for accounts without it.
Step loginWithStrategiesOpen() {
    Step login = passwordLogin("trader@velmor.test", "velmor-demo", false);
    login.name = "password login of a trader whose account has strategy trading opened";
    return login;
}

Step placeKind(const Kind& kind) {
    return {"one " + std::string(kind.words) + " buy is chosen, filled in and placed", [&kind](Journey& j) {
                Screen::click(kKindBoxX, kKindBoxY);
                TopWindow list;
                if (!j.waitFor(
                        [&] {
                            list = kindsList(j);
                            return list.xid != 0 && j.screen().distinctColours(list.rect) >= 3;
                        },
                        kShowMs))
                    return std::string("the kinds box did not open its list");
                j.screenshot("kinds-open");
                Screen::click(list.rect.x + list.rect.w / 2, list.rect.y + 1 + kKindItemHeight * kind.comboIndex + kKindItemHeight / 2);
                // The window takes the kind's height (its bottom edge moves).
                const ScreenRect bottomEdge{kSpotOrderWindow.x, kOrderWindowTop + kind.windowHeight - 40,
                                            kSpotOrderWindow.w, 30};
                if (!j.waitFor([&] { return j.screen().countColour(bottomEdge, kBuyGreen, 40) > 1000; }, kShowMs))
                    return std::string("the order window did not take the panel of the kind");
                // The list gone, the panel takes the keys; each entry is seen before the next (a
                // busy machine draws late, and a click that came before the edit would lose it).
                if (!j.waitFor([&] { return kindsList(j).xid == 0; }, kShowMs)) return std::string("the kinds list stayed open");
                const double last = bookTop(j, "cn", "ltc").last;
                for (size_t row = 0; row < kind.rows.size(); ++row) {
                    const Entry& entry = kind.rows[row];
                    if (!entry.text && entry.shareOfLast == 0) continue;
                    const std::string text = entry.text ? entry.text : priceText(last * entry.shareOfLast);
                    const int y = kPanelRowY0 + kPanelRowPitch * static_cast<int>(row);
                    const ScreenRect field{kEditX - 70, y - 12, 140, 24};
                    Screen::click(kEditX, y);
                    if (typeAndSee(j, field, text)) continue;
                    // Typed before the edit had the focus: once more, as a user would.
                    Screen::click(kEditX, y);
                    if (!typeAndSee(j, field, text))
                        return "the " + std::string(kind.words) + " panel's entry " + std::to_string(row + 1) + " does not show what was typed";
                }
                Screen::click(kEditX, kOrderWindowTop + kind.windowHeight - kPasswordFromBottom);
                Screen::type("123456");
                j.screenshot("form-filled");
                Screen::click(kEditX, kOrderWindowTop + kind.windowHeight - kBuyButtonFromBottom);
                std::vector<SimStrategyOrder> orders;
                if (!j.waitFor(
                        [&] {
                            orders = simOrders(j, kind);
                            return !orders.empty();
                        },
                        kShowMs))
                    return std::string("no order of the kind reached the exchange");
                if (orders.size() != 1 || orders[0].status != 1)
                    return "the exchange holds " + std::to_string(orders.size()) + " orders of the kind, not one working";
                if (orders[0].symbol != 1) return std::string("the order is not one of LTC");
                // "下单成功" in green on the message line, above the (also green) buy button.
                const ScreenRect message{kSpotOrderWindow.x + 10, kOrderWindowTop + kind.windowHeight - kMessageFromBottom, 100, 14};
                return expect(j.waitFor([&] { return j.screen().countColour(message, kSuccessGreen, 40) > 30; }, kShowMs),
                              "the order window did not say the order was placed");
            }};
}

Step cancelKind(const Kind& kind) {
    return {"the " + std::string(kind.words) + " order is in its open orders and is cancelled there", [&kind](Journey& j) {
                const ScreenRect cancelCell{kListLeft + kind.cancelLeft, kFirstRowTop, kCancelWidth, kRowHeight};
                if (!j.waitFor([&] { return j.screen().countColour(cancelCell, kCancelBlue, 60) > 20; }, kListMs))
                    return std::string("no row with a cancel button in the open orders of the kind");
                j.screenshot("listed");
                Screen::click(cancelCell.x + cancelCell.w / 2, cancelCell.y + cancelCell.h / 2);
                if (!j.waitFor(
                        [&] {
                            const std::vector<SimStrategyOrder> orders = simOrders(j, kind);
                            return orders.size() == 1 && orders[0].status == -1;
                        },
                        kShowMs))
                    return std::string("the exchange's order was not cancelled");
                return expect(j.waitFor([&] { return j.screen().countColour(cancelCell, kCancelBlue, 60) < 5; }, kListMs),
                              "the cancelled order stayed in the open orders");
            }};
}

}  // namespace

std::vector<Step> strategyJourney() {
    std::vector<Step> steps{startProgram(), mainFrameLive(false), chooseCnLtc(), loginWindowOpens(),
                            loginWithStrategiesOpen()};
    for (const Kind& kind : kinds()) {
        steps.push_back(placeKind(kind));
        steps.push_back(cancelKind(kind));
    }
    steps.push_back({"the exchange got one placement and one cancel of each kind", [](Journey& j) {
                         std::string wrong;
                         for (const Kind& kind : kinds()) {
                             const int placed = requestsTo(j, kind.submitPath), cancelled = requestsTo(j, kind.cancelPath);
                             if (placed != 1 || cancelled != 1)
                                 wrong += std::string(wrong.empty() ? "" : "; ") + kind.name + ": " + std::to_string(placed) +
                                          " placements, " + std::to_string(cancelled) + " cancels";
                         }
                         return wrong;
                     }});
    return steps;
}

}  // namespace Journeys
}  // namespace Velmor
