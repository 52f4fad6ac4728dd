// Journey 6: margin lending. The trader opens the balance popup and closes it with Esc (nothing
// under it goes) and with a click elsewhere, borrows 1000 CNY from the account bar, finds the
// borrow in the loan management window, the exchange lends it by itself within seconds, the
// trader repays it in full from the borrows awaiting repayment, and the borrow history shows
// it repaid with its repayment record. The exchange's own record of the loan is checked at
// each step beside the screen; nothing at the exchange is driven but through the program.
#include "LendingJourney.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "JourneySteps.h"

namespace Velmor {
namespace Journeys {

namespace {

// Each wait covers a round trip to the exchange and a list rebuilt, in a sanitizer build on a
// loaded machine: generous, as only a failure waits it out.
constexpr int kBoundMs = 15000;
const char* const kTraderId = "100100";

// On the account bar under the chart, after the account's name (中国站 trader@velmor.test, as
// wide as it is): "借贷" (borrow) and "借贷管理" (loan management).
constexpr int kBorrowButtonX = 808, kBorrowButtonY = 612;
constexpr int kLoanManageX = 865, kLoanManageY = 612;
// Where the pointer rests between clicks: the balance popup beside "资产明细" follows the
// pointer and would stand over what the next click aims at.
constexpr int kRestX = 640, kRestY = 790;
// "资产明细" on the account bar, which opens the balance popup as the pointer comes over it;
// a place on the chart away from the popup and the order window.
constexpr int kBalanceButtonX = 688, kBalanceButtonY = 612;
constexpr int kOnTheChartX = 560, kOnTheChartY = 200;

// Places inside a window, from its top left corner.
struct Offset {
    int dx, dy;
};
void clickIn(const TopWindow& w, Offset p) { Screen::click(w.rect.x + p.dx, w.rect.y + p.dy); }
ScreenRect rectIn(const TopWindow& w, Offset p, int width, int height) {
    return ScreenRect{w.rect.x + p.dx, w.rect.y + p.dy, width, height};
}

// The borrow window: the amount, the borrow button, the line of its result and the close box.
constexpr Offset kBorrowAmount{220, 229};
constexpr Offset kBorrowSubmit{170, 292};
constexpr Offset kBorrowResult{110, 250};
constexpr Offset kBorrowClose{485, 14};
// The loan management window: two of its page tabs, the first row, and in it the cancel link
// (borrows not yet lent), "还全款" and "明细" (awaiting repayment), "明细" (history).
constexpr Offset kTabWaitingRepay{65, 93};
constexpr Offset kTabHistory{289, 93};
constexpr Offset kFirstRow{10, 142};
constexpr Offset kRepayWhole{730, 154};
constexpr Offset kHistoryDetail{745, 154};
// The history's lend-order row under the expanded borrow: its "还款记录" link.
constexpr Offset kRepayRecordLink{55, 212};
// The repayment record window: the first record's time.
constexpr Offset kRecordTime{10, 68};
// The repay window: its repay button.
constexpr Offset kRepaySubmit{185, 130};

constexpr uint32_t kLinkBlue = 0x0000FF;
constexpr uint32_t kBorrowedGreen = 0x03A103;  // "借款成功"
constexpr uint32_t kRepaidGreen = 0x068814;    // "还款成功", "已还清"

// The trader's loan at the exchange: {id, status, repayStatus, repayAmount}, read from the
// exchange's control route (the journeys read no model of the program).
struct SimLoan {
    std::string id;
    int status = -9, repayStatus = -9;
    double amount = 0, repayAmount = 0;
    double createdDate = 0, lentDate = 0;  // ms since the epoch, the exchange's clock
    int records = 0;
};

double numberAfter(const std::string& text, const char* key, size_t from) {
    const std::string k = std::string("\"") + key + "\":";
    const size_t at = text.find(k, from);
    return at == std::string::npos ? -9 : std::atof(text.c_str() + at + k.size());
}

SimLoan simLoan(Journey& j) {
    const std::string text = j.exchange().control("lending/state", std::string(R"({"userId":")") + kTraderId + "\"}");
    SimLoan loan;
    const size_t loans = text.find("\"loans\":[{");
    if (loans == std::string::npos) return loan;
    loan.id = std::to_string(static_cast<long long>(numberAfter(text, "id", loans)));
    loan.status = static_cast<int>(numberAfter(text, "status", loans));
    loan.repayStatus = static_cast<int>(numberAfter(text, "repayStatus", loans));
    loan.amount = numberAfter(text, "amount", loans);
    loan.repayAmount = numberAfter(text, "repayAmount", loans);
    loan.createdDate = numberAfter(text, "createdDate", loans);
    loan.lentDate = numberAfter(text, "lentDate", loans);
    const size_t records = text.find("\"records\":[");
    for (size_t at = records; records != std::string::npos && (at = text.find("\"borrowOrdersId\"", at + 1)) != std::string::npos;)
        ++loan.records;
    return loan;
}

// The region stayed the same for quietMs (within boundMs).
bool settles(Journey& j, const ScreenRect& r, int quietMs, int boundMs) {
    uint64_t last = j.screen().regionHash(r);
    auto since = std::chrono::steady_clock::now();
    return j.waitFor(
        [&] {
            const uint64_t now = j.screen().regionHash(r);
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            }
            return Journey::msSince(since) >= quietMs;
        },
        boundMs);
}

TopWindow shownWindow(Journey& j, const char* title) {
    const TopWindow w = j.screen().findWindow(title);
    return w.xid != 0 && j.screen().distinctColours(w.rect) >= 8 ? w : TopWindow{};
}

bool samePlace(const ScreenRect& a, const ScreenRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The window shown and drawn at its final place: the popups are made at a place of their own
// and then centred on their owner, so a place read at once may be the first one.
TopWindow placedWindow(Journey& j, const char* title) {
    TopWindow last;
    auto since = std::chrono::steady_clock::now();
    const bool placed = j.waitFor(
        [&] {
            const TopWindow w = shownWindow(j, title);
            if (w.xid == 0 || last.xid == 0 || !samePlace(w.rect, last.rect)) {
                last = w;
                since = std::chrono::steady_clock::now();
                return false;
            }
            return Journey::msSince(since) >= 300;
        },
        kBoundMs);
    return placed ? last : TopWindow{};
}

}  // namespace

std::vector<Step> lendingJourney() {
    return {
        startProgram(),
        mainFrameLive(false),
        loginWindowOpens(),
        passwordLogin("trader@velmor.test", "velmor-demo", false),
        {"the balance popup: it takes no keyboard, Esc closes it and nothing else, a click on the chart closes it too",
         [](Journey& j) {
             // The pointer goes away and comes back onto the button. A program busy at that
             // moment reads the two moves as one (the X server's motion events are folded) and
             // sees no arrival: the pointer goes again then.
             const auto opened = [&j] {
                 for (int attempt = 0; attempt < 5; ++attempt) {
                     Screen::move(kRestX, kRestY);
                     Screen::move(kBalanceButtonX, kBalanceButtonY);
                     if (j.waitFor([&] { return shownWindow(j, "SpotBalanceInfoWnd").xid != 0; }, kBoundMs / 5))
                         return true;
                 }
                 return false;
             };
             const auto gone = [&j] {
                 return j.waitFor([&] { return j.screen().findWindow("SpotBalanceInfoWnd").xid == 0; }, kBoundMs);
             };
             const unsigned long typingInto = j.screen().keyboardWindow();
             if (!opened()) return std::string("no balance popup under the pointer");
             j.screenshot("open");
             // (A window manager gives a window that asks for the keyboard the focus as it maps it.)
             if (j.waitFor([&] { return j.screen().keyboardWindow() != typingInto; }, 300))
                 return std::string("the balance popup took the keyboard");
             // The pointer stays on the button: the popup goes and does not come back by itself.
             Screen::key("Escape");
             if (!gone()) return std::string("Esc left the balance popup open");
             const auto since = std::chrono::steady_clock::now();
             j.waitFor([&] { return j.screen().findWindow("SpotBalanceInfoWnd").xid != 0; }, 600);
             if (Journey::msSince(since) < 600) return std::string("the balance popup came back with the pointer still");
             // The chart, the order window and the trade panel are where they were.
             if (j.screen().countColour(kSpotOrderWindow, kBuyGreen, 40) < 1000)
                 return std::string("Esc went on to the window under the popup: the order window is gone");
             j.screenshot("closed-by-esc");
             if (!opened()) return std::string("the balance popup did not open again");
             Screen::click(kOnTheChartX, kOnTheChartY);
             if (!gone()) return std::string("a click on the chart left the balance popup open");
             Screen::move(kRestX, kRestY);
             return expect(j.screen().countColour(kSpotOrderWindow, kBuyGreen, 40) > 1000, "the order window is gone");
         }},
        {"borrow 1000 CNY: the borrow window says it succeeded",
         [](Journey& j) {
             const int asked = requestsTo(j, "api/borrows.do");
             Screen::move(kRestX, kRestY);
             Screen::click(kBorrowButtonX, kBorrowButtonY);
             const TopWindow w = placedWindow(j, "SpotBorrowWnd");
             if (w.xid == 0) return std::string("no borrow window");
             // The window shows the figures it has and asks for fresh ones; their answer fills
             // the form anew (the amount edit included), so the amount is typed after it.
             if (!j.waitFor([&] { return requestsTo(j, "api/borrows.do") > asked; }, kBoundMs))
                 return std::string("the borrow window asked for no borrowing figures");
             settles(j, w.rect, 400, kBoundMs);
             clickIn(w, kBorrowAmount);
             Screen::type("1000");
             j.screenshot("form-filled");
             clickIn(w, kBorrowSubmit);
             SimLoan loan;
             if (!j.waitFor(
                     [&] {
                         loan = simLoan(j);
                         return !loan.id.empty();
                     },
                     kBoundMs))
                 return std::string("no borrow reached the exchange");
             // The exchange lends a waiting borrow by itself a few seconds on: a slow turn may
             // first see it lent.
             if ((loan.status != 0 && loan.status != 2) || loan.amount != 1000)
                 return std::string("the exchange's borrow is not a 1000 waiting or lent");
             return expect(j.waitFor([&] { return j.screen().countColour(rectIn(w, kBorrowResult, 200, 20), kBorrowedGreen, 40) > 20; },
                                     kBoundMs),
                           "no green success line in the borrow window");
         }},
        {"the loan management window shows it: not yet lent, or already awaiting repayment",
         [](Journey& j) {
             const TopWindow borrow = shownWindow(j, "SpotBorrowWnd");
             clickIn(borrow, kBorrowClose);
             if (!j.waitFor([&] { return j.screen().findWindow("SpotBorrowWnd").xid == 0; }, kBoundMs))
                 return std::string("the borrow window stayed open");
             Screen::move(kRestX, kRestY);
             Screen::click(kLoanManageX, kLoanManageY);
             const TopWindow w = placedWindow(j, "LoanManageWnd");
             if (w.xid == 0) return std::string("no loan management window");
             // The page of borrows not yet lent comes first; its row carries a blue cancel link.
             // The exchange lends within seconds: by the time the page is drawn the borrow may
             // have gone to the borrows awaiting repayment, where the next step finds it.
             const ScreenRect row = rectIn(w, kFirstRow, 880, 24);
             return expect(j.waitFor([&] { return j.screen().countColour(row, kLinkBlue, 40) > 20 || simLoan(j).status == 2; },
                                     kBoundMs),
                           "no borrow row with its cancel link");
         }},
        {"the exchange lends it by itself within seconds: the borrows awaiting repayment show it",
         [](Journey& j) {
             SimLoan loan;
             if (!j.waitFor(
                     [&] {
                         loan = simLoan(j);
                         return loan.status == 2;
                     },
                     kBoundMs))
                 return std::string("the exchange did not lend the borrow");
             j.figure("borrow lent by the exchange " + msText(loan.lentDate - loan.createdDate) + " after it was placed");
             const TopWindow w = shownWindow(j, "LoanManageWnd");
             const ScreenRect row = rectIn(w, kFirstRow, 880, 24);
             clickIn(w, kTabWaitingRepay);
             // Its row has two blue links: "还全款" and "明细".
             return expect(j.waitFor([&] { return j.screen().countColour(row, kLinkBlue, 40) > 40; }, kBoundMs),
                           "no lent borrow awaiting repayment");
         }},
        {"repaying the whole borrow: the repay window says it succeeded and the row goes",
         [](Journey& j) {
             const TopWindow w = shownWindow(j, "LoanManageWnd");
             clickIn(w, kRepayWhole);
             const TopWindow repay = placedWindow(j, "UILoanSubmitRepayWnd");
             if (repay.xid == 0) return std::string("no repay window");
             // The debt (red, from the exchange's preview) is there before the repay button counts.
             if (!j.waitFor([&] { return j.screen().countColour(repay.rect, 0xEF4832, 60) + j.screen().countColour(repay.rect, 0xFF0000, 60) > 20; },
                            kBoundMs))
                 return std::string("the repay window shows no debt");
             j.screenshot("debt-shown");
             clickIn(repay, kRepaySubmit);
             if (!j.waitFor([&] { return simLoan(j).repayStatus == 2; }, kBoundMs))
                 return std::string("the exchange's loan was not repaid");
             if (!j.waitFor([&] { return j.screen().countColour(repay.rect, kRepaidGreen, 40) > 20; }, kBoundMs))
                 return std::string("no green success line in the repay window");
             j.screenshot("repaid");
             // The window closes itself 2 s later; the list has dropped the row at once.
             if (!j.waitFor([&] { return j.screen().findWindow("UILoanSubmitRepayWnd").xid == 0; }, kBoundMs))
                 return std::string("the repay window stayed open");
             return expect(j.screen().countColour(rectIn(w, kFirstRow, 880, 24), kLinkBlue, 40) < 5,
                           "the repaid borrow is still awaiting repayment");
         }},
        {"the borrow history shows it repaid, with its repayment record",
         [](Journey& j) {
             const SimLoan loan = simLoan(j);
             if (loan.records != 1) return "the exchange holds " + std::to_string(loan.records) + " repayment records, not one";
             const TopWindow w = shownWindow(j, "LoanManageWnd");
             clickIn(w, kTabHistory);
             // "已还清" in green.
             if (!j.waitFor([&] { return j.screen().countColour(rectIn(w, kFirstRow, 880, 24), kRepaidGreen, 40) > 20; },
                            kBoundMs))
                 return std::string("no repaid borrow in the history");
             clickIn(w, kHistoryDetail);
             const ScreenRect lendRow = rectIn(w, Offset{kFirstRow.dx, kRepayRecordLink.dy - 12}, 880, 24);
             if (!j.waitFor([&] { return j.screen().countColour(lendRow, kLinkBlue, 40) > 20; }, kBoundMs))
                 return std::string("no lend order under the expanded borrow");
             j.screenshot("details");
             clickIn(w, kRepayRecordLink);
             // The record's time under the first header (a loading or empty line stands further right).
             const TopWindow record = placedWindow(j, "UIEntrustRepayRecordWnd");
             if (record.xid == 0) return std::string("no repayment record window");
             return expect(j.waitFor([&] { return j.screen().distinctColours(rectIn(record, kRecordTime, 130, 20)) >= 4; },
                                     kBoundMs),
                           "no repayment in the record window");
         }},
    };
}

}  // namespace Journeys
}  // namespace Velmor
