/*
 * Decodes the lending matches of a borrow and derives their row texts. parseJson fills the plain
 * fields; the first text getter makes the whole set through texts() and makeTexts, and updateTexts
 * drops it. getDaysText stands apart: for a loan not yet repaid it depends on the clock, so it is
 * worked out on each call and not kept.
 */
#include "spot/BorrowDetail.h"

#include <cmath>
#include <ctime>

#include "core/StringUtil.h"
#include "platform/win32/ThreadCheck.h"
#include "rest/requests/Json.h"
#include "spot/Borrow.h"
#include "spot/LendingTexts.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(BorrowDetail);
VELMOR_DEFINE_CLASS_ID(BorrowDetailList);

using API::Json::readDouble;
using API::Json::readInt;

void BorrowDetail::parseJson(const rapidjson::Value& o) {
    readIdText(o, "id", id);
    readIdText(o, "borrowOrdersId", borrowOrdersId);
    readIdText(o, "lendOrdersId", lendOrdersId);
    readIdText(o, "createdDate", createdDate);
    readIdText(o, "interestModifyDate", interestModifyDate);
    readIdText(o, "lendDate", lendDate);
    readIdText(o, "modifyDate", modifyDate);
    readInt(o, "repayStatus", repayStatus);
    readInt(o, "status", status);
    readInt(o, "type", type);
    readDouble(o, "amount", amount);
    readDouble(o, "days", days);
    readDouble(o, "interest", interest);
    readDouble(o, "rate", rate);
    readDouble(o, "rateFee", rateFee);
    readDouble(o, "repayAmount", repayAmount);
    readDouble(o, "repayErrorAmount", repayErrorAmount);
    readDouble(o, "repayInterest", repayInterest);
    readDouble(o, "vipLevel", vipLevel);
    // The texts are not made here (a pool thread): the first read on the UI thread makes them.
}

void BorrowDetail::updateTexts() {
    VELMOR_DCHECK_UI_THREAD();
    // References returned earlier by the text getters end here.
    texts_.reset();
}

const BorrowDetailTexts& BorrowDetail::texts() const {
    VELMOR_DCHECK_UI_THREAD();
    if (!texts_) {
        auto t = std::make_unique<BorrowDetailTexts>();
        makeTexts(*t);
        texts_ = std::move(t);
    }
    return *texts_;
}

void BorrowDetail::makeTexts(BorrowDetailTexts& t) const {
    t.createdShortText = shortTimeText(createdDate);
    t.amountText = trimmedText(amount, 8);
    t.ratePercentText = trimmedText(rate * 100, 2);
    t.interestText = trimmedText(interest, 8);
    t.remainingText = trimmedText(amount - repayAmount + interest - repayInterest, 8);
    // If the creation date cannot be read, dueText stays empty.
    int64_t created = 0;
    if (dateSeconds(createdDate, created)) {
        // days may have a fraction, hence the double: 1.5 days add 129600 seconds.
        const double due = static_cast<double>(created) + days * 24 * 3600;
        // A days figure out of any sensible range shows no due date rather than a wrapped one.
        if (std::isfinite(due) && std::fabs(due) < 1e15) t.dueText = fullTimeText(static_cast<int64_t>(due));
    }
    t.repayStatusCodeText = Util::intToWString(repayStatus);
    t.daysText = trimmedText(days, 0);
    t.repayStatusText = NData::repayStatusText(repayStatus);
    // Uses ratePercentText, so it must come after it.
    t.ratePercentSignText = t.ratePercentText + L"%";
}

std::wstring BorrowDetail::getDaysText() const { return getDaysText(static_cast<int64_t>(std::time(nullptr))); }

std::wstring BorrowDetail::getDaysText(int64_t nowSeconds) const {
    // This branch reads the kept texts, so it is bound to the UI thread.
    if (repayStatus == 2) return daysText();
    int64_t created = 0;
    // The difference in days is cut to hundredths and then rounded up. 86700 seconds are 1.003
    // days, become 1.00 and show 1; 90000 seconds become 1.04 and show 2.
    if (!dateSeconds(createdDate, created)) return std::wstring();
    // Rounded to hundredths first, so a few minutes past a whole day still count as that day.
    const double x = std::round(static_cast<double>(nowSeconds - created) / 86400.0 * 100.0) / 100.0;
    // A creation time a few minutes ahead of the clock still passes, since it rounds to zero, and
    // shows 0; from -0.01 days on the text is empty.
    if (!(x > -0.00000001)) return std::wstring();
    // The small subtraction keeps a whole number such as 3.00 from being raised to 4 by
    // floating-point error.
    return Util::int64ToWString(static_cast<int64_t>(std::ceil(x - 1e-9)));
}

void BorrowDetailList::parseJsonArray(const rapidjson::Value& array) {
    fillRecordList<BorrowDetail>(*this, array);
}

}  // namespace NData
}  // namespace Velmor
