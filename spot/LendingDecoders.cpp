/*
 * Fills the decoder set with functions that build this model's lists and records from JSON and
 * return them as plain objects.
 */
#include "spot/LendingDecoders.h"

#include "rest/requests/TradingRecordDecoders.h"
#include "spot/Borrow.h"
#include "spot/BorrowAccount.h"
#include "spot/BorrowDetail.h"
#include "spot/RepayRecord.h"

namespace Velmor {
namespace NData {

namespace {

template <typename ListT>
std::shared_ptr<OS::Object> decodeLendingList(const rapidjson::Value* array) {
    auto list = std::make_shared<ListT>();
    // A null array still gives an empty list, so the caller gets an object of the expected type
    // and not null.
    if (array != nullptr) list->parseJsonArray(*array);
    return list;
}

}  // namespace

void putLendingDecoders(API::TradingRecordDecoders& d) {
    d.borrows = &decodeLendingList<BorrowList>;
    d.borrowsReader = [] { return std::make_unique<API::ListReader<Borrow, BorrowList, false>>(); };
    d.borrowDetails = &decodeLendingList<BorrowDetailList>;
    d.repayRecords = &decodeLendingList<RepayRecordList>;
    d.borrowInfo = [](int currency, const rapidjson::Value* root) -> std::shared_ptr<OS::Object> {
        auto record = std::make_shared<BorrowInfoRecord>();
        record->currency = currency;
        // Without a root the record keeps its default figures but still carries the currency it
        // was asked for.
        if (root != nullptr) parseBorrowsInfo(currency, *root, record->info);
        return record;
    };
}

}  // namespace NData
}  // namespace Velmor
