#pragma once
// The form behind the margin-adjustment window of a fixed-margin position: the position,
// whether margin is added or taken out, the amount typed, the largest amount each mode
// allows, and the liquidation price the position would have after the change. It never
// refuses a value: it stores it, derives the rest, and tells its listeners what changed;
// validate says whether the amount may be sent.
//
// A maximum or liquidation price that cannot be computed (no price yet, figures not known)
// shows as "--", and no amount passes against a maximum that is not known.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "core/ListenerList.h"
#include "core/Object.h"
#include "futures/FuturesPosition.h"

namespace Velmor {
namespace NData {

class Account;

enum ChangeBondMode { CHANGE_BOND_ADD = 0, CHANGE_BOND_REDUCE = 1 };

class FuturesChangeBondEditor : public OS::Object {
    VELMOR_CLASS_ID(FuturesChangeBondEditor, OS::Object)
public:
    enum EEditorType { ERROR_MESSAGE = 0, POSITION = 1, MODE = 2, AMOUNT = 3 };
    using Listeners = OS::ListenerList<void(EEditorType)>;

    // Reads the display currency and its sign from the settings.
    FuturesChangeBondEditor();

    // Binds a position of `account` (the account whose free margin limits the adding):
    // add mode, amount 0, no message, maxima and liquidation price computed; tells POSITION.
    void setPosition(const std::shared_ptr<FuturesPosition>& position, const std::shared_ptr<Account>& account);
    // The bound position's latest record (a load or a push changed its margin, or the
    // account's figures moved): maxima and liquidation price recomputed for the mode and
    // amount as they stand; tells AMOUNT, and checks a typed amount against the new maximum
    // unless the message tells the last change's outcome. Nothing while no position is bound.
    void refreshPosition(const std::shared_ptr<FuturesPosition>& position);
    // A new mode: tells MODE, then the liquidation price for the amount in that mode
    // (AMOUNT) and the amount checked against that mode's maximum (unless the message tells
    // the last change's outcome).
    void setMode(int mode);
    // A new amount (more than 1e-8 from the last): the liquidation price after it, AMOUNT,
    // then the message for an amount above the mode's maximum (or not a number).
    void setAmount(double value);
    void setErrorMessage(const std::wstring& text);
    // How the last change ended (refused, or not known): said until the trader changes the
    // amount or another message replaces it, whatever figures come meanwhile.
    void setOutcomeMessage(const std::wstring& text);
    // True when the amount may be sent; otherwise the message says why.
    bool validate();

    void refreshCurrency();
    void setCoin(const std::string& coinKey);
    void computeMaxima();
    void setLiquidationPrice(double price);

    std::wstring getModeText() const;
    // The coin sign and the maximum of the mode, cut after 4 decimals.
    std::wstring getMaxAdjustableText() const;
    // The display sign and the liquidation price in the display currency.
    std::wstring getEstimatedLiquidationPriceText() const;
    double getMaxAdjustable() const { return maxAdjustable[mode == CHANGE_BOND_REDUCE ? 1 : 0]; }

    Listeners listeners;
    std::shared_ptr<FuturesPosition> position;
    int mode = CHANGE_BOND_ADD;
    double maxAdjustable[2] = {0, 0};
    int direction = POSITION_LONG;
    std::wstring sideText = L"\u591A\u5934";
    double amount = 0;
    std::string coinKey;
    std::wstring coinSign;
    std::wstring contractName;
    int currencyMode = 0;
    std::wstring currencySign;
    double liquidationPrice = 0;
    double liquidationPriceConverted = 0;
    std::wstring errorMessage;

private:
    // The liquidation price for the amount as the mode applies it.
    void recomputeLiquidation();
    // The over-maximum message or none.
    void checkAmount();

    std::shared_ptr<Account> account_;
    // The message tells the last change's outcome: the figures that follow leave it.
    bool outcomeSaid_ = false;
};

}  // namespace NData
}  // namespace Velmor
