#include "spot/Borrow.h"

#include "core/StringUtil.h"
#include "rest/requests/Json.h"
#include "spot/LendingTexts.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(Borrow);
VELMOR_DEFINE_CLASS_ID(BorrowList);

using API::Json::readDouble;
using API::Json::readInt;

std::wstring repayStatusText(int32_t repayStatus) {
    switch (repayStatus) {
        case 0: return L"已撤销";
        case 1: return L"部分还清";
        default: return L"已还清";
    }
}

void Borrow::parseJson(const rapidjson::Value& o) {
    readIdText(o, "id", id);
    readIdText(o, "createdDate", createdDate);
    readIdText(o, "modifyDate", modifyDate);
    int32_t pre = 0;
    if (readInt(o, "ispre", pre)) ispre = pre == 1;
    readInt(o, "largeType", largeType);
    readInt(o, "num", num);
    readInt(o, "repayStatus", repayStatus);
    readInt(o, "status", status);
    readInt(o, "type", type);
    readInt(o, "systemType", systemType);
    readDouble(o, "amount", amount);
    readDouble(o, "avgRate", avgRate);
    readDouble(o, "days", days);
    readDouble(o, "dealAmount", dealAmount);
    readDouble(o, "interest", interest);
    readDouble(o, "rate", rate);
    readDouble(o, "rateFee", rateFee);
    readDouble(o, "repayAmount", repayAmount);
    readDouble(o, "repayErrorAmount", repayErrorAmount);
    readDouble(o, "repayInterest", repayInterest);
    readDouble(o, "vipLevel", vipLevel);
    readDouble(o, "couponAmount", couponAmount);
    readDouble(o, "couponDealAmount", couponDealAmount);
    updateTexts();
}

void Borrow::updateTexts() {
    idText = Util::utf8ToWide(id);
    systemTypeText = Util::intToWString(systemType);
    createdShortText = shortTimeText(createdDate);
    amountText = trimmedText(amount, 8);
    dealAmountText = trimmedText(dealAmount, 8);
    interestText = trimmedText(interest, 8);
    couponDealAmountText = trimmedText(couponDealAmount, 8);
    repayStatusCodeText = Util::intToWString(repayStatus);
    sourceText = systemType == 0 ? L"用户下单" : L"系统下单";
    repayStatusText = NData::repayStatusText(repayStatus);
    ratePercentText = trimmedText(rate * 100, 8);
    daysText = trimmedText(days, 0);
    couponAmountText = trimmedText(couponAmount, 8);
    switch (status) {
        case 0: statusText = L"尚未成交"; break;
        case 1: statusText = L"部分成交"; break;
        case 2: statusText = L"完全成交"; break;
        default: statusText = L"撤单"; break;
    }
    owedInterestText = interestText;
    totalDueText = trimmedText(amount + interest, 8);
    remainingText = trimmedText(amount - repayAmount + interest - repayInterest, 8);
    switch (repayStatus) {
        case 0: repayActionText = L"还全款"; break;
        case 1: repayActionText = L"部分还款"; break;
        default: repayActionText = L"已还清"; break;
    }
}

void BorrowList::parseJsonArray(const rapidjson::Value& array) {
    fillRecordList<Borrow>(*this, array);
}

}  // namespace NData
}  // namespace Velmor
