#pragma once
// One lending match of a borrow order (who lent how much, at which rate, with what interest)
// as the borrow-detail reply lists it ("lendOrdersRecordList"), with its row texts.
//
// Threading: decoded on the REST pool thread, then used on the UI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/ArrayList.h"
#include "core/Object.h"

namespace Velmor {
namespace NData {

class BorrowDetail : public OS::Object {
    VELMOR_CLASS_ID(BorrowDetail, OS::Object)
public:
    void parseJson(const rapidjson::Value& object);
    void updateTexts();
    // The days the loan has run: the stored days once repaid (repayStatus 2); otherwise the
    // started days since creation, rounded up; empty for a creation time in the future or a
    // record without a creation time.
    std::wstring getDaysText() const;
    std::wstring getDaysText(int64_t nowSeconds) const;

    std::string id = "0";
    std::string borrowOrdersId = "0";
    std::string lendOrdersId = "0";
    std::string createdDate = "0";
    std::string interestModifyDate = "0";
    std::string lendDate = "0";
    std::string modifyDate = "0";
    int32_t repayStatus = 0;
    int32_t status = -1;
    int32_t type = 1;
    double amount = 0;
    double days = 0;
    double interest = 0;
    double rate = 0;
    double rateFee = 0;
    double repayAmount = 0;
    double repayErrorAmount = 0;
    double repayInterest = 0.1;
    double vipLevel = 0;

    std::wstring createdShortText, amountText, ratePercentText, interestText, remainingText, dueText,
        repayStatusCodeText, daysText, repayStatusText, ratePercentSignText;
};

class BorrowDetailList : public Util::ArrayList<std::shared_ptr<BorrowDetail>> {
    VELMOR_CLASS_ID(BorrowDetailList, OS::Object)
public:
    void parseJsonArray(const rapidjson::Value& array);
};

}  // namespace NData
}  // namespace Velmor
