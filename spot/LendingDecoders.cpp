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
std::shared_ptr<OS::Object> decodeList(const rapidjson::Value* array) {
    auto list = std::make_shared<ListT>();
    if (array != nullptr) list->parseJsonArray(*array);
    return list;
}

}  // namespace

void installLendingDecoders() {
    API::TradingRecordDecoders d = *API::tradingRecordDecoders();
    d.borrows = &decodeList<BorrowList>;
    d.borrowDetails = &decodeList<BorrowDetailList>;
    d.repayRecords = &decodeList<RepayRecordList>;
    d.borrowInfo = [](int currency, const rapidjson::Value* root) -> std::shared_ptr<OS::Object> {
        auto record = std::make_shared<BorrowInfoRecord>();
        record->currency = currency;
        if (root != nullptr) parseBorrowsInfo(currency, *root, record->info);
        return record;
    };
    API::setTradingRecordDecoders(d);
}

}  // namespace NData
}  // namespace Velmor
