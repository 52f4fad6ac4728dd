/*
 * Decodes one repayment from JSON and formats its display texts lazily. parseJson writes plain
 * fields only; the first text read on the UI thread makes all three texts together and keeps them.
 * Code that changes a field after that must call updateTexts, or the old texts stay.
 */
#include "spot/RepayRecord.h"

#include "platform/win32/ThreadCheck.h"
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
    // The texts are not made here (a pool thread): the first read on the UI thread makes them.
}

void RepayRecord::updateTexts() {
    VELMOR_DCHECK_UI_THREAD();
    // Frees the texts, so a reference taken earlier from a text getter is no longer valid.
    texts_.reset();
}

const RepayRecordTexts& RepayRecord::texts() const {
    VELMOR_DCHECK_UI_THREAD();
    if (!texts_) {
        auto t = std::make_unique<RepayRecordTexts>();
        t->createdShortText = shortTimeText(createdDate);
        t->repayAmountText = trimmedText(repayAmount, 8);
        t->repayInterestText = trimmedText(repayInterest, 8);
        texts_ = std::move(t);
    }
    return *texts_;
}

void RepayRecordList::parseJsonArray(const rapidjson::Value& array) {
    fillRecordList<RepayRecord>(*this, array);
}

}  // namespace NData
}  // namespace Velmor
