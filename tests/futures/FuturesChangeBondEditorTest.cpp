// The margin-adjustment form: binding a position, the two modes with their maxima, the
// amount checks, the liquidation estimate after the change, and maxima that are not known.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "futures/FuturesAccountManager.h"
#include "futures/FuturesChangeBondEditor.h"
#include "futures/FuturesNumbers.h"
#include "model/AccountSettingsManager.h"
#include "tests/futures/FuturesTestSupport.h"

using namespace FuturesTest;

namespace {

class ChangeBondEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        listContracts();
        setLast("com.BTC0926", 550);
        setLast("com.LTC0926", 5);
        account = login("com", "editor");
        AccountSettingsManager::getInstance()->setFuturesMarginMode(2, account->getName());
        // Fixed margin: another contract's row frees 0.5 for adding.
        FuturesAccountManager::getInstance()->getFuturesAccount(account)->btc.fixed.contracts = {
            FixedContractRow{0, 0.5, 0, kBtcNext, 0, 0, 0}};
        sub = editor.listeners.subscribe([this](FuturesChangeBondEditor::EEditorType t) { told.push_back(t); });
    }

    // 10 long BTC contracts at 500, lever 10, margin 0.3 (0.2 required).
    static std::shared_ptr<FuturesPosition> btcLong() {
        auto p = std::make_shared<FuturesPosition>();
        p->direction = POSITION_LONG;
        p->contractId = kBtcWeek;
        p->coinKey = "com.BTC0926";
        p->amount = 10;
        p->unitAmount = 100;
        p->priceAvg = p->priceCost = 500;
        p->leverRate = 10;
        p->bond = 0.3;
        return p;
    }

    using T = FuturesChangeBondEditor::EEditorType;
    Settings settings;
    std::shared_ptr<Account> account;
    FuturesChangeBondEditor editor;
    std::vector<T> told;
    OS::Subscription sub;
};

}  // namespace

TEST_F(ChangeBondEditorTest, BindingAPositionResetsTheFormAndComputesItsFigures) {
    editor.mode = CHANGE_BOND_REDUCE;
    editor.amount = 3;
    editor.errorMessage = L"old";
    auto p = btcLong();
    p->direction = POSITION_SHORT;
    editor.setPosition(p, account);
    EXPECT_EQ(editor.mode, CHANGE_BOND_ADD);
    EXPECT_DOUBLE_EQ(editor.amount, 0);
    EXPECT_EQ(editor.errorMessage, L"");
    EXPECT_EQ(editor.sideText, L"空头");
    EXPECT_EQ(editor.coinSign, L"\u0E3F");
    EXPECT_EQ(editor.contractName, L"BTC0926");
    EXPECT_DOUBLE_EQ(editor.maxAdjustable[0], 0.5);
    // 0.3 - 0.2 required, and a short at 550 against 500 loses 1000/550 - 2.
    EXPECT_DOUBLE_EQ(editor.maxAdjustable[1], 0);
    EXPECT_NEAR(editor.liquidationPrice, p->computeLiquidationPrice(POSITION_SHORT, 0), 1e-9);
    EXPECT_EQ(told, (std::vector<T>{T::ERROR_MESSAGE, T::POSITION}));
    EXPECT_EQ(editor.getModeText(), L"增加保证金");

    editor.setPosition(btcLong(), account);
    EXPECT_EQ(editor.sideText, L"多头");
    EXPECT_NEAR(editor.maxAdjustable[1], 0.1 + 0, 1e-12);  // the long gains at 550
    EXPECT_EQ(editor.getMaxAdjustableText(), L"\u0E3F0.5000");
}

TEST_F(ChangeBondEditorTest, AmountsAgainstTheMaximumOfTheMode) {
    editor.setPosition(btcLong(), account);
    told.clear();
    // Within 1e-8 of the amount: nothing happens.
    editor.setAmount(5e-9);
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(editor.validate());
    EXPECT_EQ(editor.errorMessage, L"请输入有效的数量");
    told.clear();
    editor.setAmount(0.5);
    EXPECT_EQ(told, (std::vector<T>{T::AMOUNT, T::ERROR_MESSAGE}));  // the old message goes
    EXPECT_EQ(editor.errorMessage, L"");
    EXPECT_TRUE(editor.validate());
    EXPECT_NEAR(editor.liquidationPrice, btcLong()->computeLiquidationPrice(POSITION_LONG, 0.5), 1e-9);
    editor.setAmount(0.50000002);
    EXPECT_EQ(editor.errorMessage, L"数量大于最多可调整数量");
    EXPECT_FALSE(editor.validate());

    // Taking out: the reducible maximum is 0.1; the liquidation price moves the other way.
    editor.setAmount(0.05);
    told.clear();
    editor.setMode(CHANGE_BOND_REDUCE);
    EXPECT_EQ(told, (std::vector<T>{T::MODE, T::AMOUNT}));
    EXPECT_EQ(editor.getModeText(), L"减少保证金");
    EXPECT_NEAR(editor.liquidationPrice, btcLong()->computeLiquidationPrice(POSITION_LONG, -0.05), 1e-9);
    EXPECT_TRUE(editor.validate());
    // An amount fine for adding is re-checked against the reducing maximum on the switch.
    editor.setMode(CHANGE_BOND_ADD);
    editor.setAmount(0.3);
    EXPECT_EQ(editor.errorMessage, L"");
    editor.setMode(CHANGE_BOND_REDUCE);
    EXPECT_EQ(editor.errorMessage, L"数量大于最多可调整数量");
    EXPECT_FALSE(editor.validate());
    editor.setMode(CHANGE_BOND_ADD);
    EXPECT_EQ(editor.errorMessage, L"");
    told.clear();
    editor.setMode(CHANGE_BOND_ADD);
    EXPECT_TRUE(told.empty());
}

TEST_F(ChangeBondEditorTest, MaximaThatAreNotKnownLetNothingThrough) {
    auto p = btcLong();
    setLast("com.BTC0926", 0);
    editor.setPosition(p, account);
    // No price: nothing can be taken out safely.
    EXPECT_DOUBLE_EQ(editor.maxAdjustable[1], 0);
    // Cross margin while the held margin is not known: the adding maximum is not known.
    AccountSettingsManager::getInstance()->setFuturesMarginMode(1, account->getName());
    FuturesAccountManager::getInstance()->getFuturesAccount(account)->btc.cross.keepDeposit = notKnown();
    editor.setPosition(p, account);
    EXPECT_FALSE(isKnown(editor.maxAdjustable[0]));
    EXPECT_EQ(editor.getMaxAdjustableText(), L"\u0E3F--");
    editor.setAmount(0.01);
    EXPECT_EQ(editor.errorMessage, L"数量大于最多可调整数量");
    EXPECT_FALSE(editor.validate());
    // An amount that is not a number is refused as no amount.
    editor.setAmount(std::nan(""));
    EXPECT_FALSE(editor.validate());
    EXPECT_EQ(editor.errorMessage, L"请输入有效的数量");
    // A position whose liquidation price cannot be computed shows "--".
    p->priceCost = 0;
    editor.setPosition(p, account);
    EXPECT_EQ(editor.getEstimatedLiquidationPriceText(), L"$--");
}

TEST_F(ChangeBondEditorTest, TheEstimateIsShownInTheDisplayCurrency) {
    settings.rate(6.8);
    settings.currency(1);
    auto p = btcLong();
    editor.setPosition(p, account);
    EXPECT_EQ(editor.currencyMode, 1);
    EXPECT_EQ(editor.currencySign, L"\u00A5");
    EXPECT_NEAR(editor.liquidationPriceConverted, editor.liquidationPrice * 6.8, 1e-9);
    EXPECT_EQ(editor.getEstimatedLiquidationPriceText(), L"\u00A5" + figureText(editor.liquidationPrice * 6.8, 2));
    // LTC with 3 decimals, in USD.
    settings.currency(0);
    auto l = btcLong();
    l->symbol = 1;
    l->coinKey = "com.LTC0926";
    l->contractId = kLtcWeek;
    l->unitAmount = 10;
    l->priceAvg = l->priceCost = 5;
    editor.setPosition(l, account);
    EXPECT_EQ(editor.coinSign, L"\u0141");
    EXPECT_EQ(editor.getEstimatedLiquidationPriceText(), L"$" + figureText(editor.liquidationPrice, 3));
    EXPECT_EQ(editor.getEstimatedLiquidationPriceText().size(), std::wstring(L"$0.000").size());
}

TEST_F(ChangeBondEditorTest, TheMaximumTextIsCutNotRounded) {
    editor.setPosition(btcLong(), account);
    editor.maxAdjustable[0] = 1.23456789;
    EXPECT_EQ(editor.getMaxAdjustableText(), L"\u0E3F1.2345");
    // Cut, but never a unit low from binary noise: 0.1 taken from 0.3 leaves 0.2.
    editor.maxAdjustable[0] = 0.3 - 0.1;
    EXPECT_EQ(editor.getMaxAdjustableText(), L"\u0E3F0.2000");
    editor.maxAdjustable[0] = 0.19999999;
    EXPECT_EQ(editor.getMaxAdjustableText(), L"\u0E3F0.1999");
}
