// Any reply or pushed payload decodes into futures records without a crash, undefined
// behaviour or an exception, and every figure and text made from them is either a number
// or "--".
#include <cstddef>
#include <cstdint>
#include <string>

#include <rapidjson/document.h>

#include "futures/FuturesAccount.h"
#include "futures/FuturesNumbers.h"
#include "futures/FuturesOrderList.h"
#include "futures/FuturesPositionList.h"

using namespace Velmor::NData;

namespace {

// A figure's text is "--" or a decimal number (a rate with "%" after it): never empty,
// never "nan" or "inf".
void use(std::wstring text) {
    if (text == L"--") return;
    if (!text.empty() && text.back() == L'%') text.pop_back();
    if (text.empty()) __builtin_trap();
    for (wchar_t c : text)
        if (!((c >= L'0' && c <= L'9') || c == L'.' || c == L'-')) __builtin_trap();
}

void figuresOf(const FuturesPosition& p) {
    for (double last : {0.0, 1.0, p.priceAvg, -p.priceCost}) {
        use(figureText(p.getUnrealisedProfitAt(last, false), 4));
        use(p.getLongProfitRateText(last));
        use(p.getShortProfitRateText(last));
    }
    for (double extra : {0.0, p.bond, -p.bond, 1e300}) use(figureText(p.computeLiquidationPrice(p.direction, extra), 2));
}

// Every text of an order, made on this first read, then in the other display modes.
size_t textsOf(FuturesOrder& o) {
    size_t n = 0;
    for (int pass = 0; pass < 2; ++pass) {
        n += o.contractIdText().size() + o.leverRateText().size() + o.createdTimeText().size() +
             o.typeNumberText().size() + o.amountNumberText().size() + o.priceNumberText().size() +
             o.dealAmountNumberText().size() + o.priceAvgNumberText().size() + o.closeProfitText().size() +
             o.feeText().size() + o.statusNumberText().size() + o.bondText().size() + o.contractText().size() +
             o.statusText().size() + o.priceText().size() + o.typeText().size() + o.amountText().size() +
             o.dealAmountText().size() + o.priceAvgText().size();
        o.formatValueText(2, L"$");
        o.formatAmountText(1, L"x");
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rapidjson::Document doc;
    doc.Parse(reinterpret_cast<const char*>(data), size);
    if (doc.HasParseError()) return 0;

    FuturesAccount account("temp");
    account.decode(doc);
    for (bool btc : {true, false}) {
        for (bool cross : {true, false}) {
            use(figureText(account.getRights(cross, btc), 4));
            use(figureText(account.getFreeMargin(btc, "20140926034", cross), 4));
        }
        use(figureText(account.getRiskRateValue(account.funds(btc).cross.keepDeposit, btc), 2));
        use(figureText(account.estimateLiquidationPrice(btc, 10, 3, 0.02, account.funds(btc).cross.profitReal), 2));
    }
    use(figureText(account.getFixedTransferable("BTC"), 4));

    FuturesPositionList stored;
    const rapidjson::Value* holding = doc.IsArray() ? &doc : nullptr;
    for (const char* coin : {"BTC", "LTC"}) {
        auto list = FuturesPositionList::decodeRest(holding, coin);
        stored.replaceAll(*list);
    }
    for (int bondType : {1, 2}) {
        auto pushed = FuturesPositionList::decodePush(doc, bondType == 1, bondType);
        stored.mergePush(*pushed);
    }
    for (const auto& p : stored.positions()) {
        figuresOf(*p);
        p->addBond(0.5);
        p->formatValueText(p->priceCost, 1, L"$");
        p->formatAmountText(L"x", 1);
        use(p->flatPriceSignText.substr(1));
        use(p->bondText);
        use(p->costPriceText);
        (void)stored.getLeverRateOf(p->contractId);
        (void)stored.getUnitAmountOf(p->contractId);
        (void)stored.sumLongAmount(p->contractId);
    }

    // Orders: the elements of an order list and a pushed order, with their texts.
    auto orders = FuturesOrderList::decodeRest(holding);
    orders->add(FuturesOrder::decodePush(doc));
    size_t texts = 0;
    for (const auto& o : orders->orders()) texts += textsOf(*o);
    if (texts == 0) __builtin_trap();  // the amount texts alone are never empty
    return 0;
}
