// The trader journeys. Each step does what a trader would (or what the exchange would) and
// then waits, with a bound, for what must be seen. Places on the screen are those of the
// maximised main frame on the journeys' 1280 x 800 screen.
#include "Journeys.h"
#include "ChartJourney.h"
#include "FuturesJourney.h"
#include "JourneySteps.h"
#include "OtherClipboard.h"
#include "LendingJourney.h"
#include "PushOutageJourney.h"
#include "QuitJourney.h"
#include "QQLoginJourney.h"
#include "StrategyJourney.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace Velmor {
namespace Journeys {

namespace {

using Clock = std::chrono::steady_clock;

// Bounds. The test flavour runs under AddressSanitizer on a shared CI machine, so the
// bounds of start-up are generous; the goals are printed beside the figures.
constexpr int kStartMs = 30000;
constexpr int kLiveMs = 5000;
constexpr int kQuitMs = 5000;

// Places on the maximised main frame (see the screenshots of journey first-start): the
// K-line chart, and the live depth and trades beside it.
const ScreenRect kChart{0, 50, 860, 450};
const ScreenRect kBoardPrices{870, 50, 410, 700};
// The title band's buttons.
constexpr int kCloseX = 1266, kCloseY = 12;

const char* const kMainTitle = "Velmor";
const char* const kSplashTitle = "SplashScreenWnd";

TopWindow mainFrame(Journey& j) {
    for (const TopWindow& w : j.screen().windows())
        if (w.viewable && w.title == kMainTitle && w.rect.w == kScreenWidth && w.rect.h == kScreenHeight) return w;
    return TopWindow{};
}

}  // namespace

std::string expect(bool seen, const std::string& otherwise) { return seen ? std::string() : otherwise; }

std::string msText(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f ms", ms);
    return text;
}

namespace {

// The board's prices change on their own: the pushed tickers reach the screen.
bool boardMovesWithin(Journey& j, int ms) {
    const uint64_t before = j.screen().regionHash(kBoardPrices);
    return j.waitFor([&] { return j.screen().regionHash(kBoardPrices) != before; }, ms);
}

}  // namespace

// --- Steps shared by the journeys ------------------------------------------------------------

// Started as from a terminal; the splash is drawn (its version and loading texts) while the
// local data loads.
Step startProgram() {
    return {"started: the splash shows while the local data loads", [](Journey& j) {
                j.program().start();
                return expect(j.waitFor(
                                  [&] {
                                      const TopWindow splash = j.screen().findWindow(kSplashTitle);
                                      return splash.xid != 0 && j.screen().distinctColours(splash.rect) >= 16;
                                  },
                                  kStartMs),
                              j.program().running() ? "no splash window drawn" : "the program ended at once");
            }};
}

// The main frame fills the screen with the market board's ten rows of prices. With
// printColdStart, the figure of the cold start: from the process's start to that picture.
Step mainFrameLive(bool printColdStart) {
    return {"main frame maximised with the live chart, depth and trades", [printColdStart](Journey& j) {
                if (!j.waitFor([&] { return mainFrame(j).xid != 0; }, kStartMs))
                    return std::string("no maximised main frame");
                // The chart drawn (candles, lines, texts) and the depth and trades filled.
                auto allRows = [&] {
                    return j.screen().distinctColours(kChart) >= 16 && j.screen().distinctColours(kBoardPrices) >= 8;
                };
                if (!j.waitFor(allRows, kStartMs)) return std::string("the market board shows no prices");
                if (printColdStart)
                    j.figure("cold start to the maximised main frame with a drawn chart, depth and trades: " +
                             msText(Journey::msSince(j.program().startedAt())) +
                             " (goal < 2500 ms; the splash alone stays 2500 ms)");
                return std::string();
            }};
}

Step tickerMoves() {
    return {"the depth and trades move within 5 s", [](Journey& j) {
                return expect(boardMovesWithin(j, kLiveMs), "the board's prices stood still for 5 s");
            }};
}

namespace {

// --- Journey 1: first start in an empty home ---------------------------------------------------

std::vector<Step> firstStart() {
    return {startProgram(), mainFrameLive(true), tickerMoves()};
}

// Quitting: Ctrl+C on the terminal, then (started again on the same home) the close button;
// then both again, and a logout, with an account and every tab of the trade panel shown.
std::vector<Step> quit() {
    std::vector<Step> steps{
        startProgram(),
        mainFrameLive(false),
        tickerMoves(),
        {"resident memory of the running program",
         [](Journey& j) {
             const long kb = j.program().residentKb();
             j.figure("resident memory with the main frame live: " + std::to_string(kb / 1024) +
                      " MB (goal < 200 MB; a sanitizer build carries its shadow memory besides)");
             return expect(kb > 0, "no resident memory figure");
         }},
        {"Ctrl+C quits within 5 s",
         [](Journey& j) {
             const auto t0 = Clock::now();
             j.program().interrupt();
             int status = -1;
             if (!j.program().waitExit(kQuitMs, &status)) return std::string("still running 5 s after Ctrl+C");
             j.figure("Ctrl+C to the end of the process: " + msText(Journey::msSince(t0)));
             return expect(status == 0, "ended with status " + std::to_string(status));
         }},
        startProgram(),
        mainFrameLive(false),
        {"the close button quits within 5 s",
         [](Journey& j) {
             const auto t0 = Clock::now();
             Screen::click(kCloseX, kCloseY);
             int status = -1;
             if (!j.program().waitExit(kQuitMs, &status)) return std::string("still running 5 s after the close button");
             j.figure("close button to the end of the process: " + msText(Journey::msSince(t0)));
             return expect(status == 0, "ended with status " + std::to_string(status));
         }},
    };
    // Then with an account, every tab of the trade panel shown and a popup open.
    const std::vector<Step> withAccount = quitWithEveryTabShown();
    steps.insert(steps.end(), withAccount.begin(), withAccount.end());
    return steps;
}

// --- Journey 2: logging in --------------------------------------------------------------------

constexpr int kLoginButtonX = 1146, kLoginButtonY = 12;

}  // namespace

// The login window: titled as the main frame, but not the maximised one.
TopWindow loginWindow(Journey& j) {
    for (const TopWindow& w : j.screen().windows())
        if (w.viewable && w.title == kMainTitle && w.rect.w < kScreenWidth) return w;
    return TopWindow{};
}

Step loginWindowOpens() {
    return {"the login button opens the login window", [](Journey& j) {
                Screen::click(kLoginButtonX, kLoginButtonY);
                return expect(j.waitFor(
                                  [&] {
                                      // The form is a child window: its middle must be drawn too.
                                      const TopWindow w = loginWindow(j);
                                      return w.xid != 0 &&
                                             j.screen().distinctColours(ScreenRect{w.rect.x + 40, w.rect.y + 70,
                                                                                   w.rect.w - 80, w.rect.h - 120}) >= 16;
                                  },
                                  kLiveMs),
                              "no login window");
            }};
}

namespace {

// Places on the login form, from the login window's top right corner (the list of remembered
// logins, when there is one, widens the window to the left of the form).
struct FormPoint {
    int dx, dy;
};
constexpr FormPoint kLoginName{-215, 140};
constexpr FormPoint kLoginPassword{-215, 189};
constexpr FormPoint kRemember{-367, 230};
constexpr FormPoint kLoginSubmit{-215, 275};
constexpr FormPoint kCodeField{-224, 177};
constexpr FormPoint kCodeSubmit{-224, 231};
constexpr FormPoint kCodeInfo{-224, 276};
constexpr uint32_t kButtonBlue = 0x2E86DE;
constexpr int kFieldHalfWidth = 150, kFieldHalfHeight = 12;

ScreenRect fieldRect(const TopWindow& w, FormPoint p) {
    return ScreenRect{w.rect.x + w.rect.w + p.dx - kFieldHalfWidth, w.rect.y + p.dy - kFieldHalfHeight, 2 * kFieldHalfWidth,
                      2 * kFieldHalfHeight};
}

void clickOn(const TopWindow& w, FormPoint p) { Screen::click(w.rect.x + w.rect.w + p.dx, w.rect.y + p.dy); }

// What the empty form's two fields look like (their hints), kept from the first start.
struct EmptyForm {
    uint64_t name = 0, password = 0;
};

}  // namespace

Step passwordLogin(const std::string& name, const std::string& password, bool remember) {
    return {"password login of " + name, [=](Journey& j) {
                const TopWindow w = loginWindow(j);
                clickOn(w, kLoginName);
                Screen::type(name);
                clickOn(w, kLoginPassword);
                Screen::type(password);
                if (remember) clickOn(w, kRemember);
                j.screenshot("form-filled");
                clickOn(w, kLoginSubmit);
                if (!j.waitFor([&] { return loginWindow(j).xid == 0; }, 15000))
                    return std::string("the login window stayed open");
                // The account is current: the spot order window opens at the frame's top left
                // with its green buy button.
                return expect(j.waitFor([&] { return j.screen().countColour(kSpotOrderWindow, kBuyGreen, 40) > 1000; },
                                        kLiveMs),
                              "no spot order window after the login");
            }};
}

namespace {

// Quitting leaves the application folder for the next start.
Step quitWithCtrlC() {
    return {"quit with Ctrl+C: every window gone", [](Journey& j) {
                j.program().interrupt();
                if (!j.program().waitExit(kQuitMs)) return std::string("still running 5 s after Ctrl+C");
                for (const TopWindow& w : j.screen().windows())
                    if (w.viewable) return "a window is still on the screen: " + w.title;
                return std::string();
            }};
}

std::vector<Step> login() {
    auto empty = std::make_shared<EmptyForm>();
    return {
        startProgram(),
        mainFrameLive(false),
        loginWindowOpens(),
        {"the empty form shows its hints",
         [empty](Journey& j) {
             const TopWindow w = loginWindow(j);
             empty->name = j.screen().regionHash(fieldRect(w, kLoginName));
             empty->password = j.screen().regionHash(fieldRect(w, kLoginPassword));
             return expect(j.screen().distinctColours(fieldRect(w, kLoginName)) >= 3 &&
                               j.screen().distinctColours(fieldRect(w, kLoginPassword)) >= 3,
                           "the name and password fields show no hints");
         }},
        passwordLogin("trader@velmor.test", "velmor-demo", true),
        quitWithCtrlC(),
        startProgram(),
        mainFrameLive(false),
        loginWindowOpens(),
        {"the remembered login is shown without its password",
         [empty](Journey& j) {
             const TopWindow w = loginWindow(j);
             const bool nameShown = j.waitFor(
                 [&] { return j.screen().regionHash(fieldRect(w, kLoginName)) != empty->name; }, kLiveMs);
             if (!nameShown) return std::string("the name field shows its hint, not the remembered name");
             return expect(j.screen().regionHash(fieldRect(w, kLoginPassword)) == empty->password,
                           "the password field is not empty");
         }},
        {"two-step account: its password asks for the code",
         [](Journey& j) {
             const TopWindow w = loginWindow(j);
             clickOn(w, kLoginName);
             Screen::key("ctrl+a");
             Screen::type("twostep@velmor.test");
             clickOn(w, kLoginPassword);
             Screen::type("velmor-demo");
             clickOn(w, kLoginSubmit);
             // The code form's wide blue button stands where the remember box was.
             return expect(j.waitFor([&] { return j.screen().countColour(fieldRect(w, kCodeSubmit), kButtonBlue, 40) > 4000; },
                                     15000),
                           "no two-step code form");
         }},
        {"a code copied in another program: seven digits pasted stay, refused with a reason, and nothing is "
         "sent; \"246 810\", as authenticators show it, goes in as the six digits typed",
         [](Journey& j) {
             const TopWindow w = loginWindow(j);
             const ScreenRect field = fieldRect(w, kCodeField), info = fieldRect(w, kCodeInfo);
             OtherClipboard other;
             if (!other.put("2468101")) return std::string("the other program could not own the clipboard");
             clickOn(w, kCodeField);
             Screen::key("ctrl+v");
             clickOn(w, kCodeSubmit);
             if (!j.waitFor([&] { return j.screen().distinctColours(info) >= 3; }, kLiveMs))
                 return std::string("seven digits pasted: no reason shown");
             j.screenshot("seven-digits-refused");
             if (requestsTo(j, "api/submitTotpCode.do") != 0) return std::string("seven digits pasted were sent");
             const uint64_t sevenDigits = j.screen().regionHash(field);
             if (!other.put("246 810")) return std::string("the other program could not own the clipboard");
             Screen::key("ctrl+a");
             Screen::key("ctrl+v");
             if (!j.waitFor([&] { return j.screen().regionHash(field) != sevenDigits; }, kLiveMs))
                 return std::string("\"246 810\" pasted: the field did not change");
             if (!j.waitFor([&] { return j.screen().distinctColours(info) < 3; }, kLiveMs))
                 return std::string("\"246 810\" pasted: the reason stays");
             j.screenshot("code-pasted");
             const uint64_t pasted = j.screen().regionHash(field);
             Screen::key("ctrl+a");
             Screen::type("246810");
             const bool same = j.waitFor([&] { return j.screen().regionHash(field) == pasted; }, kLiveMs);
             // Emptied for the code typed next.
             Screen::key("ctrl+a");
             Screen::key("BackSpace");
             return expect(same, "\"246 810\" pasted does not show as 246810 typed");
         }},
        {"the code 246810 logs the account in",
         [](Journey& j) {
             const TopWindow w = loginWindow(j);
             clickOn(w, kCodeField);
             Screen::type("246810");
             clickOn(w, kCodeSubmit);
             if (!j.waitFor([&] { return loginWindow(j).xid == 0; }, 15000))
                 return std::string("the login window stayed open");
             return expect(j.waitFor([&] { return j.screen().countColour(kSpotOrderWindow, kBuyGreen, 40) > 1000; },
                                     kLiveMs),
                           "no spot order window after the login");
         }},
    };
}

// --- Journey 7: a price alert fires -----------------------------------------------------------

constexpr int kAlertButtonX = 1067, kAlertButtonY = 12;

// A viewable, drawn window of the program other than the main frame.
TopWindow otherWindow(Journey& j, const std::string& title) {
    for (const TopWindow& w : j.screen().windows())
        if (w.viewable && w.title == title && !(w.rect.w == kScreenWidth && w.rect.h == kScreenHeight)) return w;
    return TopWindow{};
}

const ScreenRect kAlertRows{503, 80, 598, 260};
// The first row's status cell, and the orange of the mark of an alert that went off.
const ScreenRect kFirstAlertStatus{505, 82, 60, 30};
constexpr uint32_t kAlertGoneOffOrange = 0xFF9800;
constexpr int kAlertAddX = 916, kAlertAddY = 362;
// On the editor ("NData::PriceAlertAdd", over the list): the price field and Save.
constexpr int kAlertPriceX = 781, kAlertPriceY = 129;
constexpr int kAlertSaveX = 963, kAlertSaveY = 378;

long fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

std::vector<Step> priceAlert() {
    auto emptyRows = std::make_shared<uint64_t>(0);
    auto line = std::make_shared<double>(0);
    return {
        startProgram(),
        mainFrameLive(false),
        {"the price-alert button opens the price-alert window",
         [emptyRows](Journey& j) {
             Screen::click(kAlertButtonX, kAlertButtonY);
             if (!j.waitFor(
                     [&] {
                         const TopWindow w = otherWindow(j, "PriceAlertWnd");
                         return w.xid != 0 && j.screen().distinctColours(w.rect) >= 16;
                     },
                     kLiveMs))
                 return std::string("no price-alert window");
             *emptyRows = j.screen().regionHash(kAlertRows);
             return std::string();
         }},
        {"an alert for cn BTC 5 % above the price now is added",
         [emptyRows, line](Journey& j) {
             // Above the market at whatever hour the journey runs: the alert waits for the push.
             *line = std::ceil(bookTop(j, "cn", "btc").last * 1.05);
             Screen::click(kAlertAddX, kAlertAddY);
             if (!j.waitFor([&] { return otherWindow(j, "NData::PriceAlertAdd").xid != 0; }, kLiveMs))
                 return std::string("no alert editor");
             // The editor opens on cn BTC, "above", with sound and flashing ticked.
             Screen::click(kAlertPriceX, kAlertPriceY);
             Screen::type(std::to_string(static_cast<long>(*line)));
             j.screenshot("editor-filled");
             Screen::click(kAlertSaveX, kAlertSaveY);
             if (!j.waitFor([&] { return otherWindow(j, "NData::PriceAlertAdd").xid == 0; }, kLiveMs))
                 return std::string("the editor stayed open after Save");
             return expect(j.waitFor([&] { return j.screen().regionHash(kAlertRows) != *emptyRows; }, kLiveMs),
                           "no alert row in the list");
         }},
        // Nothing touches the display meanwhile: the pointer rests where the Save click left it,
        // and what the alert changes reaches the screen by the push alone.
        {"the exchange moves the price above it while the pointer rests: the alert window marks the alert gone "
         "off, the alert sounds and the main window flashes",
         [line](Journey& j) {
             const long soundBefore = std::max(0L, fileSize(j.program().soundFile()));
             auto markedGoneOff = [&] { return j.screen().countColour(kFirstAlertStatus, kAlertGoneOffOrange, 16) > 40; };
             if (markedGoneOff()) return std::string("the alert window marked the alert gone off before the price moved");
             // The live stream paused: a live ticker read in the same hand-over as ours would
             // stand for it (the ticker channel keeps only a coin's latest), and the alert would
             // never see the price above its line.
             j.exchange().control("live/pause", R"({"paused":true})");
             const double above = *line + 100;
             char ticker[256];
             std::snprintf(ticker, sizeof ticker,
                           R"({"channel":"vq_btc_ticker","data":{"buy":%.2f,"sell":%.2f,"high":%.2f,"low":%.2f,)"
                           R"("last":"%.2f","vol":"1000.0000"}})",
                           above - 0.01, above + 0.01, above + 0.01, *line * 0.9, above);
             j.exchange().control("push/send", ticker);
             auto flashing = [&] {
                 for (const TopWindow& w : j.screen().windows())
                     if (w.viewable && j.screen().demandsAttention(w.xid)) return true;
                 return false;
             };
             const bool marked = j.waitFor(markedGoneOff, kLiveMs);
             const bool flashed = marked && j.waitFor(flashing, kLiveMs);
             const bool sounded = flashed && j.waitFor([&] { return fileSize(j.program().soundFile()) > soundBefore; }, kLiveMs);
             j.exchange().control("live/pause", R"({"paused":false})");
             if (!marked) return std::string("the alert window does not show the alert gone off");
             if (!flashed) return std::string("no window asks for attention");
             return expect(sounded, "no alert sound reached the sound sink");
         }},
    };
}

// --- Journey 4: spot trading ------------------------------------------------------------------

// On the spot order window, from its top left corner: the buy side's fields and button, the
// sell tab, and the line of the balance each side shows first.
const int kBuyPriceX = kSpotOrderWindow.x + 153, kBuyPriceY = kSpotOrderWindow.y + 129;
const int kBuyAmountX = kSpotOrderWindow.x + 153, kBuyAmountY = kSpotOrderWindow.y + 159;
const int kTradePasswordX = kSpotOrderWindow.x + 153, kTradePasswordY = kSpotOrderWindow.y + 256;
const int kBuyButtonX = kSpotOrderWindow.x + 136, kBuyButtonY = kSpotOrderWindow.y + 312;
const int kSellTabX = kSpotOrderWindow.x + 109, kSellTabY = kSpotOrderWindow.y + 17;
const int kBuyTabX = kSpotOrderWindow.x + 37, kBuyTabY = kSpotOrderWindow.y + 17;
const ScreenRect kFirstBalance{kSpotOrderWindow.x + 10, kSpotOrderWindow.y + 38, 200, 20};
const char* const kTraderId = "100100";
// The trade panel under the board: the first row of the open orders, its cancel link and the
// green of a buy row's type.
const ScreenRect kFirstOrderRow{140, 684, 900, 20};
constexpr int kFirstOrderCancelX = 167, kFirstOrderCancelY = 694;
constexpr uint32_t kBuyRowGreen = 0x068814;
constexpr uint32_t kSellRowRed = 0xFF0000;
// The trade panel's tree: the finished orders ("历史委托").
constexpr int kHistoryTabX = 51, kHistoryTabY = 697;

// The trader's open cn BTC orders at the exchange, as {id, rate, amount, dealAmount, status}.
struct SimOrder {
    std::string id;
    double rate = 0, amount = 0, dealAmount = 0, avgRate = 0;
    int status = 0;
};

// A small reader of the exchange's order list: the journeys read no model of the program, and
// the answer's shape is fixed by the exchange's control route.
std::vector<SimOrder> simOrders(Journey& j) {
    const std::string text = j.exchange().control("spot/state", std::string(R"({"userId":")") + kTraderId + "\"}");
    std::vector<SimOrder> out;
    const size_t orders = text.find("\"orders\"");
    size_t at = orders;
    auto number = [&](const std::string& obj, const char* key) {
        const size_t k = obj.find(std::string("\"") + key + "\":");
        return k == std::string::npos ? 0.0 : std::atof(obj.c_str() + k + std::strlen(key) + 3);
    };
    while (orders != std::string::npos && (at = text.find('{', at + 1)) != std::string::npos) {
        const size_t end = text.find('}', at);
        const std::string obj = text.substr(at, end - at);
        SimOrder o;
        o.id = std::to_string(static_cast<long long>(number(obj, "id")));
        o.rate = number(obj, "rate");
        o.amount = number(obj, "amount");
        o.dealAmount = number(obj, "dealAmount");
        o.avgRate = number(obj, "avgRate");
        o.status = static_cast<int>(number(obj, "status"));
        out.push_back(o);
        at = end;
    }
    return out;
}

// Types a limit order into the order window's side shown (both sides have their fields at the
// same places) and sends it.
void typeLimitOrder(Journey& j, double price, const char* amount) {
    Screen::click(kBuyPriceX, kBuyPriceY);
    Screen::type(priceText(price));
    Screen::click(kBuyAmountX, kBuyAmountY);
    Screen::type(amount);
    Screen::click(kTradePasswordX, kTradePasswordY);
    Screen::type("123456");
    j.screenshot("form-filled");
    Screen::click(kBuyButtonX, kBuyButtonY);
}

// A buy 3 % under the best bid: it rests at whatever hour the market is at.
double restingBuyPrice(Journey& j) { return std::floor(bookTop(j, "cn", "btc").bid * 0.97 * 100) / 100; }

std::vector<Step> spot() {
    auto order = std::make_shared<SimOrder>();
    auto balance = std::make_shared<uint64_t>(0);
    auto price = std::make_shared<double>(0);
    return {
        startProgram(),
        mainFrameLive(false),
        loginWindowOpens(),
        passwordLogin("trader@velmor.test", "velmor-demo", false),
        {"a limit buy of 0.1 BTC 3 % under the book, its price copied in another program and pasted, is placed: it "
         "rests and the cash balance drops; the amount copied here pastes in the other program",
         [order, price](Journey& j) {
             const uint64_t cashBefore = j.screen().regionHash(kFirstBalance);
             *price = restingBuyPrice(j);
             // Another program (a browser, a chat) holds the price on the desktop's clipboard.
             OtherClipboard other;
             if (!other.put(priceText(*price))) return std::string("the other program could not own the clipboard");
             Screen::click(kBuyPriceX, kBuyPriceY);
             Screen::key("ctrl+v");
             Screen::click(kBuyAmountX, kBuyAmountY);
             Screen::type("0.1");
             // Copied here, the amount is what a paste elsewhere gets.
             Screen::key("ctrl+a");
             Screen::key("ctrl+c");
             std::string copied;
             j.waitFor(
                 [&] {
                     copied = other.read(500);
                     return copied == "0.1";
                 },
                 kLiveMs);
             if (copied != "0.1") return "the amount copied in the program pasted \"" + copied + "\" elsewhere, not 0.1";
             Screen::click(kTradePasswordX, kTradePasswordY);
             Screen::type("123456");
             j.screenshot("form-filled");
             Screen::click(kBuyButtonX, kBuyButtonY);
             std::vector<SimOrder> orders;
             if (!j.waitFor(
                     [&] {
                         orders = simOrders(j);
                         return !orders.empty();
                     },
                     kLiveMs))
                 return std::string("no order reached the exchange");
             if (orders.size() != 1) return "the exchange got " + std::to_string(orders.size()) + " orders, not one";
             *order = orders[0];
             if (std::fabs(order->rate - *price) > 0.005 || order->amount != 0.1 || order->status != 0)
                 return "the exchange's order is not an open 0.1 at " + priceText(*price);
             return expect(j.waitFor([&] { return j.screen().regionHash(kFirstBalance) != cashBefore; }, kLiveMs),
                           "the cash balance on the order window did not change");
         }},
        {"the order is in the open orders of the trade panel",
         [](Journey& j) {
             return expect(j.waitFor([&] { return j.screen().countColour(kFirstOrderRow, kBuyRowGreen, 40) > 20; },
                                     kLiveMs),
                           "no buy row in the open orders");
         }},
        {"the sell side shows the BTC balance",
         [balance](Journey& j) {
             Screen::click(kSellTabX, kSellTabY);
             // The sell side is red where the buy side was green.
             if (!j.waitFor([&] { return j.screen().countColour(kSpotOrderWindow, kBuyGreen, 40) < 200; }, kLiveMs))
                 return std::string("the sell side did not open");
             *balance = j.screen().regionHash(kFirstBalance);
             return std::string();
         }},
        {"the exchange fills half: the BTC balance grows",
         [order, balance](Journey& j) {
             j.exchange().control("spot/fill", std::string(R"({"userId":")") + kTraderId + R"(","orderId":")" + order->id +
                                                   R"(","amount":0.05})");
             if (!j.waitFor([&] { return j.screen().regionHash(kFirstBalance) != *balance; }, kLiveMs))
                 return std::string("the BTC balance on the order window did not change");
             const std::vector<SimOrder> orders = simOrders(j);
             return expect(orders.size() == 1 && orders[0].status == 1 && orders[0].dealAmount == 0.05,
                           "the exchange's order is not half filled");
         }},
        {"the rest is cancelled from the open orders",
         [order](Journey& j) {
             Screen::click(kFirstOrderCancelX, kFirstOrderCancelY);
             if (!j.waitFor(
                     [&] {
                         const std::vector<SimOrder> orders = simOrders(j);
                         return orders.size() == 1 && orders[0].status == -1;
                     },
                     kLiveMs))
                 return std::string("the exchange's order was not cancelled");
             return expect(j.waitFor([&] { return j.screen().countColour(kFirstOrderRow, kBuyRowGreen, 40) < 5; },
                                     kLiveMs),
                           "the cancelled order stayed in the open orders");
         }},
        {"a limit sell of 0.1 BTC 1 % under the best bid fills at once, at the book's prices",
         [](Journey& j) {
             const uint64_t before = j.screen().regionHash(kFirstBalance);
             const double bid = bookTop(j, "cn", "btc").bid;
             const double limit = std::floor(bid * 0.99 * 100) / 100;
             typeLimitOrder(j, limit, "0.1");
             std::vector<SimOrder> orders;
             if (!j.waitFor(
                     [&] {
                         orders = simOrders(j);
                         return orders.size() == 2;
                     },
                     kLiveMs))
                 return std::string("no sell reached the exchange");
             const SimOrder& sell = orders[1];
             if (sell.status != 2 || sell.dealAmount != 0.1) return std::string("the exchange did not fill the whole sell at once");
             // Filled against the bids, best first (the book moves a little between the look and
             // the order): near the best bid, far above its own limit.
             char why[160];
             std::snprintf(why, sizeof why, "the sell filled at %.2f on average: not at the book (best bid %.2f, limit %.2f)",
                           sell.avgRate, bid, limit);
             if (sell.avgRate < bid * 0.997 || sell.avgRate > bid * 1.003) return std::string(why);
             if (!j.waitFor([&] { return j.screen().regionHash(kFirstBalance) != before; }, kLiveMs))
                 return std::string("the BTC balance on the order window did not change");
             // The finished orders list it under the cancelled buy: a red sell row.
             Screen::click(kHistoryTabX, kHistoryTabY);
             // (Rows are 25 pixels apart.)
             const ScreenRect firstTwoRows{kFirstOrderRow.x, kFirstOrderRow.y, kFirstOrderRow.w, kFirstOrderRow.h + 25};
             return expect(j.waitFor([&] { return j.screen().countColour(firstTwoRows, kSellRowRed, 40) > 20; }, kLiveMs),
                           "no sell row in the finished orders");
         }},
        {"the session has expired at the exchange: the next order opens the login window",
         [price](Journey& j) {
             j.exchange().control("spot/refuse", R"({"path":"api/trade_v2.do","code":10216})");
             Screen::click(kBuyTabX, kBuyTabY);
             if (!j.waitFor([&] { return j.screen().countColour(kSpotOrderWindow, kBuyGreen, 40) > 1000; }, kLiveMs))
                 return std::string("the buy side did not open");
             typeLimitOrder(j, *price, "0.1");
             if (!j.waitFor([&] { return loginWindow(j).xid != 0; }, kLiveMs))
                 return std::string("no login window after the expired session");
             return expect(simOrders(j).size() == 2, "the refused order was placed after all");
         }},
    };
}

const std::map<std::string, JourneySteps>& table() {
    static const std::map<std::string, JourneySteps> t{
        {"chart", chartJourney},
        {"first-start", firstStart},
        {"futures", futuresJourney},
        {"futures-delivery", futuresDeliveryJourney},
        {"push-outage", pushOutageJourney},
        {"lending", lendingJourney},
        {"quit", quit},
        {"login", login},
        {"price-alert", priceAlert},
        {"spot", spot},
        {"spot-strategies", strategyJourney},
        {"qq-login", qqLoginJourney},
    };
    return t;
}

}  // namespace

JourneySteps findJourney(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second;
}

std::vector<std::string> journeyNames() {
    std::vector<std::string> names;
    for (const auto& e : table()) names.push_back(e.first);
    return names;
}

}  // namespace Journeys
}  // namespace Velmor
