#pragma once
// One repayment made on a loan, as the repay-record reply lists it ("lendRepayRecordList").
// The exchange sends the repaid interest under "repayInterset"; "repayInterest" is not read.
//
// Threading: decoded on the REST pool thread, then used on the UI thread only.

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/ArrayList.h"
#include "core/Object.h"

namespace Velmor {
namespace NData {

class RepayRecord : public OS::Object {
    VELMOR_CLASS_ID(RepayRecord, OS::Object)
public:
    void parseJson(const rapidjson::Value& object);
    void updateTexts();

    std::string id = "0";
    std::string borrowOrdersId = "0";
    std::string lendOrdersId = "0";
    std::string createdDate = "0";
    std::string modifyDate = "0";
    double repayAmount = 0;
    double repayInterest = 0;

    std::wstring createdShortText, repayAmountText, repayInterestText;
};

class RepayRecordList : public Util::ArrayList<std::shared_ptr<RepayRecord>> {
    VELMOR_CLASS_ID(RepayRecordList, OS::Object)
public:
    void parseJsonArray(const rapidjson::Value& array);
};

}  // namespace NData
}  // namespace Velmor
