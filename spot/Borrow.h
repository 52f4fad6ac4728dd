#pragma once
// One borrow order of margin lending (not lent yet, awaiting repayment, or finished) as the
// borrow-record reply lists it ("lendOrdersList"), with the texts its rows show. Decoding
// fills the numbers and ids only; the texts are made from them when a window first reads one
// (a page holds hundreds of borrows, a window draws a few dozen), and kept.
//
// Threading: decoded on the REST pool thread into a new record that crosses to the UI thread
// as plain data: the decoder never touches the texts. They are made, read and remade on the
// UI thread only (checked in debug builds), where the cancel state and the lists change too.

#include <memory>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

#include "core/ArrayList.h"
#include "core/Object.h"

namespace Velmor {
namespace NData {

// The display texts of one borrow, made together on the first read.
struct BorrowTexts {
    std::wstring idText, systemTypeText, createdShortText, amountText, dealAmountText, interestText,
        couponDealAmountText, repayStatusCodeText, sourceText, repayStatusText, ratePercentText, daysText,
        couponAmountText, statusText, owedInterestText, totalDueText, remainingText, repayActionText;
};

class Borrow : public OS::Object {
    VELMOR_CLASS_ID(Borrow, OS::Object)
public:
    Borrow() = default;
    Borrow(const Borrow&) = delete;
    Borrow& operator=(const Borrow&) = delete;

    // Fills the fields of a new record from one element of the reply (an absent member keeps
    // its default); the texts follow on their first read.
    void parseJson(const rapidjson::Value& object);
    // One member of that element (what parseJson reads of each, and a reader fed while the
    // reply is parsed): an unknown key or a value of another type leaves the fields as they are.
    void readMember(std::string_view key, const rapidjson::Value& value);
    // UI thread: the texts are made again from the fields on their next read.
    void updateTexts();
    std::wstring getIdText() const { return idText(); }

    // UI thread: the display texts (made on the first read, kept until updateTexts).
    const std::wstring& idText() const { return texts().idText; }
    const std::wstring& systemTypeText() const { return texts().systemTypeText; }
    const std::wstring& createdShortText() const { return texts().createdShortText; }
    const std::wstring& amountText() const { return texts().amountText; }
    const std::wstring& dealAmountText() const { return texts().dealAmountText; }
    const std::wstring& interestText() const { return texts().interestText; }
    const std::wstring& couponDealAmountText() const { return texts().couponDealAmountText; }
    const std::wstring& repayStatusCodeText() const { return texts().repayStatusCodeText; }
    const std::wstring& sourceText() const { return texts().sourceText; }
    const std::wstring& repayStatusText() const { return texts().repayStatusText; }
    const std::wstring& ratePercentText() const { return texts().ratePercentText; }
    const std::wstring& daysText() const { return texts().daysText; }
    const std::wstring& couponAmountText() const { return texts().couponAmountText; }
    const std::wstring& statusText() const { return texts().statusText; }
    const std::wstring& owedInterestText() const { return texts().owedInterestText; }
    const std::wstring& totalDueText() const { return texts().totalDueText; }
    const std::wstring& remainingText() const { return texts().remainingText; }
    const std::wstring& repayActionText() const { return texts().repayActionText; }
    // Whether the texts are made (for tests: decoding must leave them to the first read).
    bool hasTexts() const { return texts_ != nullptr; }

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
    int cancelState = 0;  // SpotCancelState: 0 none, 1 cancelling, 2 cancel refused, 4 outcome unknown

private:
    const BorrowTexts& texts() const;
    void makeTexts(BorrowTexts& t) const;

    mutable std::unique_ptr<BorrowTexts> texts_;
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
