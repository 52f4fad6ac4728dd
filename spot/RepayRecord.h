#pragma once
// One repayment made on a loan, as the repay-record reply lists it ("lendRepayRecordList").
// The exchange sends the repaid interest under "repayInterset"; "repayInterest" is not read.
// Decoding fills the numbers and ids only; the texts are made when a window first reads them.
//
// Threading: decoded on the REST pool thread into a new record that crosses to the UI thread
// as plain data; the texts are made and read on the UI thread only (checked in debug builds).

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/ArrayList.h"
#include "core/Object.h"

namespace Velmor {
namespace NData {

// The display texts of one repayment, made together on the first read.
struct RepayRecordTexts {
    std::wstring createdShortText, repayAmountText, repayInterestText;
};

class RepayRecord : public OS::Object {
    VELMOR_CLASS_ID(RepayRecord, OS::Object)
public:
    RepayRecord() = default;
    RepayRecord(const RepayRecord&) = delete;
    RepayRecord& operator=(const RepayRecord&) = delete;

    // Fills the fields (an absent member keeps its default); the texts follow on their first read.
    void parseJson(const rapidjson::Value& object);
    // UI thread: the texts are made again from the fields on their next read.
    void updateTexts();

    std::string id = "0";
    std::string borrowOrdersId = "0";
    std::string lendOrdersId = "0";
    std::string createdDate = "0";
    std::string modifyDate = "0";
    double repayAmount = 0;
    double repayInterest = 0;

    // UI thread: the display texts (made on the first read, kept until updateTexts).
    const std::wstring& createdShortText() const { return texts().createdShortText; }
    const std::wstring& repayAmountText() const { return texts().repayAmountText; }
    const std::wstring& repayInterestText() const { return texts().repayInterestText; }
    // Whether the texts are made (for tests: decoding must leave them to the first read).
    bool hasTexts() const { return texts_ != nullptr; }

private:
    const RepayRecordTexts& texts() const;

    mutable std::unique_ptr<RepayRecordTexts> texts_;
};

class RepayRecordList : public Util::ArrayList<std::shared_ptr<RepayRecord>> {
    VELMOR_CLASS_ID(RepayRecordList, OS::Object)
public:
    void parseJsonArray(const rapidjson::Value& array);
};

}  // namespace NData
}  // namespace Velmor
