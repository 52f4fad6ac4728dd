#pragma once
// One side (long or short) of one account's holding in one contract, as the exchange sends
// positions: both sides of a contract in one element, by REST ("future/api/holding.do") and
// by push (the account's position channels). FuturesPositionDecode holds an element as
// sent; FuturesPosition is one side with the figures and row texts the position list shows.
//
// Decoding runs on pool and push threads and reads nothing but the element: the steps that
// need the account's settings, lever rate and the contract's ticker (finishDecoding) run on
// the UI thread when the list reaches the position manager, for the account the position
// belongs to.
//
// Units: prices in USD per coin, amounts in whole contracts, a contract worth unitAmount USD
// (100 for BTC, 10 for LTC), margins and profits in the coin. A figure that cannot be
// computed (no price yet, a lever rate of 0) is NaN and its text "--".
//
// Threading: made on a pool or push thread by the decoders, afterwards UI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/Object.h"

namespace Velmor {
namespace NData {

class Account;

enum PositionDirection { POSITION_LONG = 1, POSITION_SHORT = 2 };

struct PositionSide {
    int32_t amount = 0;           // contracts held
    int32_t availableAmount = 0;  // contracts that can be closed
    double bond = 0;              // margin
    double priceAvg = 0;          // average open price
    double priceCost = 0;         // settlement price
    double profit = 0;
    double profitRate = 0;  // percent
    double unprofitReal = 0;
    double flatPrice = 0;  // forced liquidation price
    double riskRate = 0;
    double profitReal = 0;
};

class FuturesPositionDecode : public OS::Object {
    VELMOR_CLASS_ID(FuturesPositionDecode, OS::Object)
public:
    // A REST element (JSON numbers), both sides.
    void decode(const rapidjson::Value& element);
    // A pushed element (texts): "contractposition" "2" fills the short side, anything else
    // the long side. bondType 1 reads the cross keys, anything else the fixed keys.
    static FuturesPositionDecode fromPush(const rapidjson::Value& element, bool isBtc, int bondType);

    std::string contractId;
    std::string createDate;
    double fixedBalance = 0;
    double leverRate = 0;
    int32_t status = 0;
    int32_t symbol = 0;  // 0 BTC, 1 LTC
    double unitAmount = 0;
    PositionSide buySide;
    PositionSide sellSide;
    std::string positionId;
};

class FuturesPosition : public OS::Object {
    VELMOR_CLASS_ID(FuturesPosition, OS::Object)
public:
    // One side of a decoded element (direction 2 the short side, else the long side) with
    // its texts and coin key; what needs the models waits for finishDecoding.
    static std::shared_ptr<FuturesPosition> fromDecode(int direction, const FuturesPositionDecode& decode);

    // On the UI thread, for the account the position belongs to: the cross-margin figures
    // (updateTexts), then the position key.
    void finishDecoding(const std::shared_ptr<Account>& account);
    // A cross position (the account's margin mode is not fixed) with contracts takes the
    // account's lever rate of its coin and the margin its contracts hold at the contract's
    // last price; a unit amount of 0 becomes the coin's face value. Without a last price the
    // margin stays as the exchange sent it.
    void updateTexts(const std::shared_ptr<Account>& account);

    bool isBtc() const { return symbol != 1; }
    // The contract's last price in the ticker list (0 when it has no ticker).
    double lastPrice() const;

    // amount * unitAmount against the average (or cost) price and the last price.
    double getUnrealisedProfitByAvg() const;
    double getUnrealisedProfitByCost() const;
    double getUnrealisedProfitAt(double lastPrice, bool byCost) const;
    // getUnrealisedProfitByCost rounded down at 4 decimals.
    std::wstring getUnrealisedProfitText() const;
    std::wstring getLongProfitRateText(double lastPrice) const;
    std::wstring getShortProfitRateText(double lastPrice) const;

    // The liquidation price with extraMargin more margin (negative: less); not known when
    // it cannot be computed or there is none (the margin covers any move).
    double computeLiquidationPrice(int direction, double extraMargin) const;
    // Margin that may be taken out: the margin above what the contracts require, less an
    // unrealised loss; never negative, and 0 while the figures are not known.
    double getMaxReducibleMargin() const;
    // Margin added (x > 0) or taken (x < 0) by a pushed change: new margin, liquidation
    // price and their texts in the display currency.
    void addBond(double x);

    // The price texts for display currency mode (1 CNY at "usdCnyRate", else USD) with
    // `sign`, and the last price text.
    void formatValueText(double lastPrice, int mode, const std::wstring& sign);
    // The amount texts for amount mode (1 coins, else contracts) with unitText.
    void formatAmountText(const std::wstring& unitText, int mode);

    std::string contractId;
    std::string createDate;
    double fixedBalance = 0;
    double leverRate = 0;
    int32_t status = 0;
    int32_t symbol = 0;
    double unitAmount = 0;
    std::string positionId;
    int32_t amount = 0;
    int32_t availableAmount = 0;
    double bond = 0;
    double priceAvg = 0;
    double priceCost = 0;
    double profit = 0;
    double profitRate = 0;
    double unprofitReal = 0;
    double flatPrice = 0;
    double riskRate = 0;
    double profitReal = 0;

    std::wstring amountText;
    std::wstring availableText;
    std::wstring bondText;
    std::wstring costPriceText;
    std::wstring profitText;
    std::wstring profitRateText;
    std::wstring flatPriceText;
    std::wstring avgPriceText;
    std::wstring leverText;
    std::wstring dateText;
    std::wstring amountUnitText;
    std::wstring availableUnitText;
    std::wstring costPriceSignText;
    std::wstring flatPriceSignText;
    std::wstring lastPriceText;
    std::wstring closeAmountText;

    int32_t direction = POSITION_SHORT;
    std::string coinKey = "com.BTC";
    // Contract id, lever rate and direction as decimal texts, joined; the change-bond push
    // names positions by it.
    std::string positionKey;
    int32_t currencyMode = 0;
    int32_t unitMode = 0;

private:
    void buildTexts();
    void makePositionKey();
    std::wstring flatText(double price, int decimalsLtc, int decimalsBtc) const;
};

}  // namespace NData
}  // namespace Velmor
