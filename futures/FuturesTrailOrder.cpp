/*
 * Builds trail order records from a JSON array, makes their display texts on demand and swaps a
 * stored list for a newly loaded one when the two differ. The list's decodeRest hands the array to
 * decodeItem, which fills one fresh record per object. The display texts are left out of decoding
 * and get built by texts() from the decoded members at the first read. A reload ends in
 * replaceIfDifferent, which relies on equals to decide whether the stored records, with their
 * cancel states and finished texts, may stay.
 */
#include "futures/FuturesTrailOrder.h"

#include <cstring>

#include "core/StringUtil.h"
#include "futures/FuturesJson.h"
#include "futures/FuturesOrder.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FuturesTrailOrder);
VELMOR_DEFINE_CLASS_ID(FuturesTrailOrderList);

namespace {

// A status outside -2 to 1 gives an empty text, while trailTypeText below shows a visible word for
// a type it does not know.
const wchar_t* trailStatusText(int32_t status) {
    switch (status) {
        case -2: return L"委托失败";
        case -1: return L"已撤销";
        case 0: return L"等待委托";
        case 1: return L"已委托";
        default: return L"";
    }
}

const wchar_t* trailTypeText(int32_t type) {
    switch (type) {
        case FUTURES_OPEN_SHORT: return L"卖出开空";
        case FUTURES_CLOSE_LONG: return L"卖出平多";
        case FUTURES_CLOSE_SHORT: return L"买入平空";
        case FUTURES_OPEN_LONG: return L"买入开多";
        default: return L"未知";
    }
}

}  // namespace

void FuturesTrailOrder::decodeRest(const rapidjson::Value& json) {
    if (!json.IsObject()) return;
    using namespace FuturesJson;
    // One pass over the members that are present: a key that is absent leaves its member as it
    // was, so the defaults hold only because decodeItem decodes into a new record. Unknown keys
    // are skipped.
    for (auto m = json.MemberBegin(); m != json.MemberEnd(); ++m) {
        if (!m->name.IsString()) continue;
        const rapidjson::Value& key = m->name;
        const rapidjson::Value* v = &m->value;
        if (FuturesJson::keyIs(key, "amount")) numberOf(v, amount);
        else if (FuturesJson::keyIs(key, "biggestPrice")) numberOf(v, biggestPrice);
        else if (FuturesJson::keyIs(key, "contractId")) idTextOf(v, contractId);
        else if (FuturesJson::keyIs(key, "createdDate")) idTextOf(v, createdDate);
        else if (FuturesJson::keyIs(key, "id")) idTextOf(v, id);
        else if (FuturesJson::keyIs(key, "leverRate")) int32Of(v, leverRate);
        else if (FuturesJson::keyIs(key, "modifyDate")) idTextOf(v, modifyDate);
        else if (FuturesJson::keyIs(key, "protePrice")) numberOf(v, protePrice);
        else if (FuturesJson::keyIs(key, "range")) numberOf(v, range);
        else if (FuturesJson::keyIs(key, "realAmount")) numberOf(v, realAmount);
        else if (FuturesJson::keyIs(key, "realPrice")) numberOf(v, realPrice);
        else if (FuturesJson::keyIs(key, "status")) int32Of(v, status);
        else if (FuturesJson::keyIs(key, "symbol")) int32Of(v, symbol);
        else if (FuturesJson::keyIs(key, "tradeOrdersId")) idTextOf(v, tradeOrdersId);
        else if (FuturesJson::keyIs(key, "type")) int32Of(v, type);
        else if (FuturesJson::keyIs(key, "userId")) idTextOf(v, userId);
    }
    // The texts are not made here (a pool thread): the first read on the UI thread makes them.
    cancelState = CANCEL_NONE;
}

// Needed after a member is changed by hand once a text was read, because texts() goes on returning
// the cached set however the members change.
void FuturesTrailOrder::updateTexts() {
    VELMOR_DCHECK_UI_THREAD();
    texts_.reset();
    cancelState = CANCEL_NONE;
}

// The accessors return references into the cached set, so such a reference ends with updateTexts
// or with the order itself. The set is filled in a local and moved in last, so texts_ holds either
// nothing or a complete set.
const FuturesTrailOrderTexts& FuturesTrailOrder::texts() const {
    VELMOR_DCHECK_UI_THREAD();
    if (texts_) return *texts_;
    auto t = std::make_unique<FuturesTrailOrderTexts>();
    t->contractText = futuresContractText(contractId, symbol);
    t->leverRateText = Util::intToWString(leverRate);
    t->createdTimeText = futuresCreatedTimeText(createdDate);
    t->typeText = trailTypeText(type);
    // The range is held as a fraction: 0.005 times 100 gives 0.5, and the percent sign follows.
    t->rangeText = Util::doubleToWString(range * 100, 4, true) + L"%";
    t->protePriceText = Util::doubleToWString(protePrice, 3, false);
    t->amountText = Util::doubleToWString(amount, 4, true);
    t->realPriceText = Util::doubleToWString(realPrice, 3, false);
    t->realAmountText = Util::doubleToWString(realAmount, 4, true);
    t->statusText = trailStatusText(status);
    t->idText = Util::ansiToWide(id);
    t->contractIdText = Util::ansiToWide(contractId);
    texts_ = std::move(t);
    return *texts_;
}

// Doubles are compared exactly, so the smallest difference counts as a change. A newly decoded
// member has to be added here too, or a reload that changes nothing else would be dropped by
// replaceIfDifferent.
bool FuturesTrailOrder::equals(const FuturesTrailOrder& o) const {
    return amount == o.amount && biggestPrice == o.biggestPrice && contractId == o.contractId &&
           createdDate == o.createdDate && id == o.id && leverRate == o.leverRate && modifyDate == o.modifyDate &&
           protePrice == o.protePrice && range == o.range && realAmount == o.realAmount &&
           realPrice == o.realPrice && status == o.status && symbol == o.symbol &&
           tradeOrdersId == o.tradeOrdersId && type == o.type && userId == o.userId;
}

std::shared_ptr<FuturesTrailOrderList> FuturesTrailOrderList::decodeRest(const rapidjson::Value* trackList) {
    auto list = std::make_shared<FuturesTrailOrderList>();
    if (trackList && trackList->IsArray()) list->decodeItem(*trackList);
    return list;
}

void FuturesTrailOrderList::decodeItem(const rapidjson::Value& array) {
    if (!array.IsArray()) return;
    for (const rapidjson::Value& element : array.GetArray()) {
        // Elements that are not objects are skipped, so the list can be shorter than the array and
        // its indexes need not match.
        if (!element.IsObject()) continue;
        auto order = std::make_shared<FuturesTrailOrder>();
        order->decodeRest(element);
        add(order);
    }
}

bool FuturesTrailOrderList::replaceIfDifferent(const FuturesTrailOrderList& loaded, FuturesTrailOrderList& stored) {
    // Without this check, clearing the stored list would also empty the loaded one before it is
    // copied.
    if (&loaded == &stored) return false;
    // Order matters: A, B against B, A already differs at index 0 and refills. Two empty lists
    // skip the comparison and return true, so the caller still notifies after an empty load.
    if (loaded.size() == stored.size() && loaded.size() != 0) {
        bool same = true;
        for (int i = 0; same && i < loaded.size(); ++i) same = loaded.items[i]->equals(*stored.items[i]);
        if (same) return false;
    }
    stored.clear();
    // The pointers are shared, not the contents copied: the stored list now holds the loaded
    // records, whose cancel state decoding set to none.
    for (const auto& order : loaded.items) stored.add(order);
    return true;
}

// Linear search; with duplicate ids the first one wins, and -1 means the id is not here.
int FuturesTrailOrderList::indexOfId(const std::string& id) const {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->id == id) return static_cast<int>(i);
    return -1;
}

}  // namespace NData
}  // namespace Velmor
