#pragma once
// One lending match of a borrow order (who lent how much, at which rate, with what interest)
// as the borrow-detail reply lists it ("lendOrdersRecordList"), with its row texts. Decoding
// fills the numbers and ids only; the texts are made from them when a window first reads one,
// and kept.
//
// Threading: decoded on the REST pool thread into a new record that crosses to the UI thread
// as plain data: the decoder never touches the texts, which are made and read on the UI thread
// only (checked in debug builds).

#include <cstdint>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/ArrayList.h"
#include "core/Object.h"

namespace Velmor {
namespace NData {

// The display texts of one lending match, made together on the first read.
struct BorrowDetailTexts {
    std::wstring createdShortText, amountText, ratePercentText, interestText, remainingText, dueText,
        repayStatusCodeText, daysText, repayStatusText, ratePercentSignText;
};

class BorrowDetail : public OS::Object {
    VELMOR_CLASS_ID(BorrowDetail, OS::Object)
public:
    BorrowDetail() = default;
    BorrowDetail(const BorrowDetail&) = delete;
    BorrowDetail& operator=(const BorrowDetail&) = delete;

    // Fills the fields from one element of the reply (an absent member keeps its default);
    // the texts follow on their first read.
    void parseJson(const rapidjson::Value& object);
    // UI thread: the texts are made again from the fields on their next read.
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

    // UI thread: the display texts (made on the first read, kept until updateTexts).
    const std::wstring& createdShortText() const { return texts().createdShortText; }
    const std::wstring& amountText() const { return texts().amountText; }
    const std::wstring& ratePercentText() const { return texts().ratePercentText; }
    const std::wstring& interestText() const { return texts().interestText; }
    const std::wstring& remainingText() const { return texts().remainingText; }
    const std::wstring& dueText() const { return texts().dueText; }
    const std::wstring& repayStatusCodeText() const { return texts().repayStatusCodeText; }
    const std::wstring& daysText() const { return texts().daysText; }
    const std::wstring& repayStatusText() const { return texts().repayStatusText; }
    const std::wstring& ratePercentSignText() const { return texts().ratePercentSignText; }
    // Whether the texts are made (for tests: decoding must leave them to the first read).
    bool hasTexts() const { return texts_ != nullptr; }

private:
    const BorrowDetailTexts& texts() const;
    void makeTexts(BorrowDetailTexts& t) const;

    mutable std::unique_ptr<BorrowDetailTexts> texts_;
};

class BorrowDetailList : public Util::ArrayList<std::shared_ptr<BorrowDetail>> {
    VELMOR_CLASS_ID(BorrowDetailList, OS::Object)
public:
    void parseJsonArray(const rapidjson::Value& array);
};

}  // namespace NData
}  // namespace Velmor
