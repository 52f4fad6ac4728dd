#pragma once
// One borrow order of margin lending (not lent yet, awaiting repayment, or finished) as the
// borrow-record reply lists it ("lendOrdersList"), with the texts its rows show. The texts
// are made once, when the record is decoded.
//
// Threading: decoded on the REST pool thread, then read and changed (cancel state, list
// content) on the UI thread only.

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/ArrayList.h"
#include "core/Object.h"

namespace Velmor {
namespace NData {

class Borrow : public OS::Object {
    VELMOR_CLASS_ID(Borrow, OS::Object)
public:
    // Fills the fields from one element of the reply (an absent member keeps its default),
    // then the texts.
    void parseJson(const rapidjson::Value& object);
    void updateTexts();
    std::wstring getIdText() const { return idText; }

    std::string id = "0";
    std::string createdDate = "0";  // milliseconds since 1970, as text
    std::string modifyDate = "0";
    bool ispre = false;  // "ispre" is 1
    int32_t largeType = 0;
    int32_t num = 0;
    int32_t repayStatus = 0;
    int32_t status = 0;
    int32_t type = 0;
    int32_t systemType = 0;
    double amount = 0;
    double avgRate = 0;
    double days = 0;
    double dealAmount = 0;
    double interest = 0;
    double rate = 0;  // interest rate as a fraction
    double rateFee = 0;
    double repayAmount = 0;
    double repayErrorAmount = 0;
    double repayInterest = 0;
    double vipLevel = 1.0;
    double couponAmount = 0;
    double couponDealAmount = 0;
    int cancelState = 0;  // SpotCancelState: 0 none, 1 cancelling, 2 cancel failed

    std::wstring idText, systemTypeText, createdShortText, amountText, dealAmountText, interestText,
        couponDealAmountText, repayStatusCodeText, sourceText, repayStatusText, ratePercentText, daysText,
        couponAmountText, statusText, owedInterestText, totalDueText, remainingText, repayActionText;
};

class BorrowList : public Util::ArrayList<std::shared_ptr<Borrow>> {
    VELMOR_CLASS_ID(BorrowList, OS::Object)
public:
    // Clears the list, then appends one record per element of the array.
    void parseJsonArray(const rapidjson::Value& array);
};

// The repayment-state texts shared by borrows and their details.
std::wstring repayStatusText(int32_t repayStatus);

}  // namespace NData
}  // namespace Velmor
