/*
 * Turns borrow orders from the reply into records, and the records into display texts, as two
 * separate steps. parseJson hands each member of an element to readMember, which fills the plain
 * fields and builds no text. Any text getter goes through texts(), which lets makeTexts build the
 * whole set once and keeps it in texts_. A field changed after that shows up only once updateTexts
 * has dropped the set.
 */
#include "spot/Borrow.h"

#include <algorithm>
#include <string_view>

#include "core/StringUtil.h"
#include "platform/win32/ThreadCheck.h"
#include "rest/requests/Json.h"
#include "spot/LendingTexts.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(Borrow);
VELMOR_DEFINE_CLASS_ID(BorrowList);

// Any value other than 0 and 1, negative ones included, gets the last text.
std::wstring repayStatusText(int32_t repayStatus) {
    switch (repayStatus) {
        case 0: return L"已撤销";
        case 1: return L"部分还清";
        default: return L"已还清";
    }
}

void Borrow::parseJson(const rapidjson::Value& o) {
    if (o.IsObject())
        for (const auto& m : o.GetObject()) readMember(std::string_view(m.name.GetString(), m.name.GetStringLength()), m.value);
    // The texts are not made here (a pool thread): the first read on the UI thread makes them.
}

// Each case number must equal the length of the names compared under it, e.g. "rateFee" has 7
// characters and sits under 7. A name placed under another length would never match and its field
// would keep its default.
void Borrow::readMember(std::string_view k, const rapidjson::Value& v) {
    // A page holds hundreds of borrows: dispatched on the key's length, then its text.
    switch (k.size()) {
        case 2: if (k == "id") idValue(v, id); break;
        case 3: if (k == "num") intValue(v, num); break;
        case 4:
            if (k == "type") intValue(v, type);
            else if (k == "days") numberValue(v, days);
            else if (k == "rate") numberValue(v, rate);
            break;
        case 5:
            // Only the integer 1 gives true and any other integer gives false; a JSON true or a
            // string leaves the flag unchanged.
            if (k == "ispre" && v.IsInt()) ispre = v.GetInt() == 1;
            break;
        case 6:
            if (k == "status") intValue(v, status);
            else if (k == "amount") numberValue(v, amount);
            break;
        case 7:
            if (k == "avgRate") numberValue(v, avgRate);
            else if (k == "rateFee") numberValue(v, rateFee);
            break;
        case 8:
            if (k == "interest") numberValue(v, interest);
            else if (k == "vipLevel") numberValue(v, vipLevel);
            break;
        case 9: if (k == "largeType") intValue(v, largeType); break;
        case 10:
            if (k == "modifyDate") idValue(v, modifyDate);
            else if (k == "systemType") intValue(v, systemType);
            else if (k == "dealAmount") numberValue(v, dealAmount);
            break;
        case 11:
            if (k == "createdDate") idValue(v, createdDate);
            else if (k == "repayStatus") intValue(v, repayStatus);
            else if (k == "repayAmount") numberValue(v, repayAmount);
            break;
        case 12: if (k == "couponAmount") numberValue(v, couponAmount); break;
        case 13: if (k == "repayInterest") numberValue(v, repayInterest); break;
        case 16:
            if (k == "repayErrorAmount") numberValue(v, repayErrorAmount);
            else if (k == "couponDealAmount") numberValue(v, couponDealAmount);
            break;
        default: break;
    }
}

void Borrow::updateTexts() {
    VELMOR_DCHECK_UI_THREAD();
    // Destroys the set, so a reference obtained earlier from a text getter must not be used after
    // this call.
    texts_.reset();
}

const BorrowTexts& Borrow::texts() const {
    VELMOR_DCHECK_UI_THREAD();
    if (!texts_) {
        // Built in a local first: if makeTexts throws, texts_ stays null and the next read tries
        // again instead of finding a half-filled set.
        auto t = std::make_unique<BorrowTexts>();
        makeTexts(*t);
        texts_ = std::move(t);
    }
    return *texts_;
}

void Borrow::makeTexts(BorrowTexts& t) const {
    // Ids are digits: widened in place, without the general conversion's work.
    if (std::all_of(id.begin(), id.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        t.idText.assign(id.begin(), id.end());
    else
        t.idText = Util::utf8ToWide(id);
    t.systemTypeText = Util::intToWString(systemType);
    t.createdShortText = shortTimeText(createdDate);
    t.amountText = trimmedText(amount, 8);
    t.dealAmountText = trimmedText(dealAmount, 8);
    t.interestText = trimmedText(interest, 8);
    t.couponDealAmountText = trimmedText(couponDealAmount, 8);
    t.repayStatusCodeText = Util::intToWString(repayStatus);
    t.sourceText = systemType == 0 ? L"用户下单" : L"系统下单";
    // The namespace is needed: inside the class the plain name finds the getter without arguments,
    // which hides the free function.
    t.repayStatusText = NData::repayStatusText(repayStatus);
    // The fraction becomes a percentage without its sign, e.g. 0.0005 gives 0.05.
    t.ratePercentText = trimmedText(rate * 100, 8);
    t.daysText = trimmedText(days, 0);
    t.couponAmountText = trimmedText(couponAmount, 8);
    switch (status) {
        case 0: t.statusText = L"尚未成交"; break;
        case 1: t.statusText = L"部分成交"; break;
        case 2: t.statusText = L"完全成交"; break;
        default: t.statusText = L"撤单"; break;
    }
    // Copies a text made above, so it must stay after interestText.
    t.owedInterestText = t.interestText;
    // Repayments are not subtracted here, only in the next text. With amount 100, interest 2,
    // repayAmount 40 and repayInterest 0.5, this shows 102 and remainingText 61.5.
    t.totalDueText = trimmedText(amount + interest, 8);
    t.remainingText = trimmedText(amount - repayAmount + interest - repayInterest, 8);
    switch (repayStatus) {
        case 0: t.repayActionText = L"还全款"; break;
        case 1: t.repayActionText = L"部分还款"; break;
        default: t.repayActionText = L"已还清"; break;
    }
}

void BorrowList::parseJsonArray(const rapidjson::Value& array) {
    fillRecordList<Borrow>(*this, array);
}

}  // namespace NData
}  // namespace Velmor
