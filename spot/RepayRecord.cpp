#include "spot/RepayRecord.h"

#include "rest/requests/Json.h"
#include "spot/LendingTexts.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(RepayRecord);
VELMOR_DEFINE_CLASS_ID(RepayRecordList);

void RepayRecord::parseJson(const rapidjson::Value& o) {
    readIdText(o, "id", id);
    readIdText(o, "borrowOrdersId", borrowOrdersId);
    readIdText(o, "lendOrdersId", lendOrdersId);
    readIdText(o, "createdDate", createdDate);
    readIdText(o, "modifyDate", modifyDate);
    API::Json::readDouble(o, "repayAmount", repayAmount);
    API::Json::readDouble(o, "repayInterset", repayInterest);
    updateTexts();
}

void RepayRecord::updateTexts() {
    createdShortText = shortTimeText(createdDate);
    repayAmountText = trimmedText(repayAmount, 8);
    repayInterestText = trimmedText(repayInterest, 8);
}

void RepayRecordList::parseJsonArray(const rapidjson::Value& array) {
    fillRecordList<RepayRecord>(*this, array);
}

}  // namespace NData
}  // namespace Velmor
