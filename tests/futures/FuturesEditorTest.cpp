// The futures order forms: the normal form's conversions, caps and checks for opening and
// closing orders, and the trail form's range, activation price and amount checks, with the
// guards for a ticker without a last price.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/StringUtil.h"
#include "futures/FuturesEditor.h"
#include "futures/FuturesTrailEditor.h"
#include "tests/futures/FuturesTestSupport.h"

using namespace FuturesTest;

namespace {

using T = FuturesEditorBase::EEditorType;

// Shared fixture: a form on the BTC contract at a last price of 2500, with LTC at 5. The sums
// below follow from it: one BTC contract is worth 100 dollars, so at 2500 it is 0.04 coin, while
// an LTC contract is worth 10 dollars.
class FuturesEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        listContracts();
        setLast("com.BTC0926", 2500);
        setLast("com.LTC0926", 5);
        editor.setContract("com.BTC0926");
        // Subscribed only after setContract, so the notices of the initial binding stay out of
        // told and each test starts with an empty list.
        sub = editor.listeners.subscribe([this](const T& t) { told.push_back(t); });
    }
    Settings settings;
    FuturesEditor editor;
    std::vector<T> told;
    // Declared after editor and told, so it is destroyed before them; the handler captures the
    // fixture and writes into told.
    OS::Subscription sub;
};

}  // namespace

// Choosing the contract already bound tells nobody. A real change tells RESET and then CONTRACT,
// drops the old message and takes over the coin's decimal places. An unlisted contract throws and
// leaves the previous one bound.
TEST_F(FuturesEditorTest, NewEditorDefaultsAndContractChange) {
    FuturesEditor fresh;
    EXPECT_EQ(fresh.coinKey, "com.BTC");
    // The openable sums in the tests below rest on this default, since none of them sets a lever
    // rate.
    EXPECT_EQ(fresh.leverRate, 10);
    EXPECT_EQ(fresh.orderKind, 0);
    EXPECT_EQ(fresh.priceDecimals, 2);
    EXPECT_EQ(fresh.amountDecimals, 0);

    editor.errorText = L"old";
    editor.setContract("com.BTC0926");
    EXPECT_TRUE(told.empty());
    editor.setContract("com.LTC0926");
    EXPECT_EQ(told, (std::vector<T>{T::RESET, T::CONTRACT}));
    EXPECT_EQ(editor.errorText, L"");
    EXPECT_EQ(editor.priceDecimals, 3);
    EXPECT_THROW(editor.setContract("com.XYZ0926"), OS::Exception);
    EXPECT_EQ(editor.coinKey, "com.LTC0926");
}

// In dollar mode setPrice fills the yuan price beside it, 6000 x 6.8 = 40800, and sends no notice,
// not even for the first real change. A price that is not a number is stored as 0, so no NaN
// reaches the text.
TEST_F(FuturesEditorTest, PricesConvertAndCapAtTheLimit) {
    settings.rate(6.8);
    editor.setPrice(6000);
    EXPECT_DOUBLE_EQ(editor.price, 6000);
    EXPECT_DOUBLE_EQ(editor.cnyPrice, 40800);
    editor.setPrice(6000.000000001);
    EXPECT_DOUBLE_EQ(editor.cnyPrice, 40800);
    EXPECT_TRUE(told.empty());
    editor.setPrice(2000000);
    EXPECT_DOUBLE_EQ(editor.price, 1000000);  // stored at the limit, never above it
    EXPECT_EQ(editor.errorText, L"价格不能大于1000000!");
    editor.setPrice(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(editor.price, 0);
    EXPECT_EQ(editor.getPriceValueText(), "0.00");
}

// A price above the limit is held at the limit beside the form, but the form never sends the
// limit for it: every order type is refused with the limit's message until another price.
TEST_F(FuturesEditorTest, APriceOrAmountAboveTheLimitIsRefusedNotSentAsTheLimit) {
    // Bounds, balance and closable amount are made wide enough that none of them can refuse these
    // orders. The upper bound of 3000000 lies above the typed 2000000, so the only message that
    // fits is the one about the limit.
    editor.setPriceBounds(1, 3000000);
    editor.setAvailable(1e9);
    editor.getOpenableAmountText();
    editor.setClosable(1000000);
    editor.setAmount(2);
    editor.setPrice(2000000);
    for (const char* type : {"1", "2", "3", "4"}) {
        EXPECT_FALSE(editor.validate(type)) << type;
        EXPECT_EQ(editor.errorText, L"价格不能大于1000000!") << type;
        EXPECT_EQ(editor.errorField, 1);
    }
    // The limit itself is a valid price: typing exactly 1000000 lifts the refusal, although the
    // stored price was already 1000000 after the typed 2000000. The form therefore has to tell a
    // typed limit from a capped one.
    editor.setPrice(1000000);
    EXPECT_TRUE(editor.validate("3"));
    EXPECT_EQ(editor.getPriceValueText(), "1000000.00");
    editor.setAmount(1000001);
    EXPECT_FALSE(editor.validate("3"));
    EXPECT_EQ(editor.errorText, L"数量不能大于1000000!");
    EXPECT_EQ(editor.errorField, 2);
    editor.setAmount(3);
    EXPECT_TRUE(editor.validate("3"));

    // The trail form has its own, lower limit of 100000 for both price and amount. Type 2 sells,
    // so the valid price of 2600 has to lie above the last price of 2500.
    FuturesTrailEditor trail;
    trail.setContract("com.BTC0926");
    trail.setCallbackRange(1);
    trail.setAmount(2);
    trail.setPrice(200000);
    EXPECT_FALSE(trail.validate("2"));
    EXPECT_EQ(trail.errorText, L"价格不能大于100000!");
    trail.setPrice(2600);
    trail.setAmount(200000);
    EXPECT_FALSE(trail.validate("2"));
    EXPECT_EQ(trail.errorText, L"数量不能大于100000!");
    EXPECT_EQ(trail.getAmountValueText(), "100000") << "held at the limit, never sent";
    trail.setAmount(2);
    EXPECT_TRUE(trail.validate("2"));
}

// The price a form shows is the one it sends: a row of the order book fills it with the
// form's own places, in dollars or yuan, for either coin.
TEST_F(FuturesEditorTest, ThePriceShownIsThePriceSent) {
    // The third and fourth rows end in exact halves at the form's places, and both go up: 2500.125
    // becomes 2500.13 with two places, 17000.25 becomes 17000.3 with one.
    settings.rate(6.8);
    const struct {
        const char* contract;
        int currency;
        double price;
        const wchar_t* shown;
    } cases[] = {
        {"com.LTC0926", 0, 123.456, L"123.456"},
        {"com.LTC0926", 1, 839.501, L"839.5"},
        {"com.BTC0926", 0, 2500.125, L"2500.13"},
        {"com.BTC0926", 1, 17000.25, L"17000.3"},
        {"com.BTC0926", 0, 2500, L"2500"},
    };
    // The sent text without trailing zeros (it is ASCII).
    auto trimmed = [](std::string sent) {
        // Relies on the sent text having a decimal point: "2500.00" becomes "2500." and then
        // "2500", but a bare "2500" would be cut to "25".
        sent.erase(sent.find_last_not_of('0') + 1);
        if (!sent.empty() && sent.back() == '.') sent.pop_back();
        return std::wstring(sent.begin(), sent.end());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.contract) + " " + std::to_string(c.currency) + " " + std::to_string(c.price));
        FuturesEditor e;
        e.setContract(c.contract);
        e.setCurrencyMode(c.currency, c.currency ? L"\u00A5" : L"$");
        e.setAvailable(1);
        e.setPriceAndAmount(c.price, 1);
        EXPECT_EQ(e.getPriceText(), c.shown);
        EXPECT_EQ(trimmed(e.getPriceValueText()), c.shown);

        FuturesTrailEditor t;
        t.setContract(c.contract);
        t.setCurrencyMode(c.currency, c.currency ? L"\u00A5" : L"$");
        t.setPriceAndAmount(c.price, 1);
        EXPECT_EQ(t.getPriceText(), c.shown) << "trail";
        EXPECT_EQ(trimmed(t.getPriceValueText()), c.shown) << "trail";
    }
}

// In contracts, 3.9 is cut to 3, and 3 x 100 / 2500 gives 0.12 coin. A following 3.2 is also 3
// contracts, so nothing counts as changed and no notice goes out. With a last price of 0 the
// contract count is kept, while the coin and openable amounts become 0 instead of the result of a
// division by zero.
TEST_F(FuturesEditorTest, AmountsConvertBetweenUnitsAndSurviveALastPriceOfZero) {
    editor.setAmount(3.9);
    EXPECT_EQ(editor.contracts, 3);
    EXPECT_DOUBLE_EQ(editor.coinAmount, 0.12);
    told.clear();
    editor.setAmount(3.2);
    EXPECT_TRUE(told.empty());
    editor.setAmount(1e300);  // capped before any integer conversion
    EXPECT_EQ(editor.contracts, 1000000);

    setLast("com.BTC0926", 0);
    editor.setAmount(5);
    EXPECT_EQ(editor.contracts, 5);
    EXPECT_DOUBLE_EQ(editor.coinAmount, 0);
    EXPECT_EQ(editor.getOpenableAmountText(), L"0张");

    // From here setAmount takes coins. While the last price is 0 they convert to no contracts at
    // all; back at 2500, 0.03 x 2500 / 100 = 0.75 is cut to 0, and 0.08 gives exactly 2.
    editor.setAmountUnit(1, L"\u0E3F");
    editor.setAmount(0.5);
    EXPECT_EQ(editor.contracts, 0);
    setLast("com.BTC0926", 2500);
    editor.setAmount(0.03);
    EXPECT_EQ(editor.contracts, 0);
    // No price was entered, so a limit order would be refused for that first; a market order gets
    // as far as the amount check.
    editor.setMarketPrice(true);
    EXPECT_FALSE(editor.validate("1"));
    EXPECT_EQ(editor.errorText, L"请输入有效数量");
    EXPECT_EQ(editor.errorField, 2);
    editor.setAmount(0.08);
    EXPECT_EQ(editor.contracts, 2);
    EXPECT_EQ(editor.getEquivalentAmountText(), L"2张");
}

// Coins become the whole contracts they are, binary noise aside; only a true fraction of a
// contract is cut. The same in the trail form.
TEST_F(FuturesEditorTest, CoinsBecomeTheWholeContractsTheyAre) {
    // The first five rows are whole on paper, such as 1.005 x 60000 / 100 = 603, but decimals like
    // 1.005 have no exact double and a plain cut could lose a contract. The last two are true
    // fractions, 603.06 and 0.96, and must be cut to 603 and 0.
    const struct {
        const char* contract;
        double last, coins;
        int contracts;
    } cases[] = {
        {"com.BTC0926", 60000, 1.005, 603}, {"com.BTC0926", 60000, 1.015, 609}, {"com.LTC0926", 60000, 0.5005, 3003},
        {"com.BTC0926", 4000, 8.075, 323},  {"com.LTC0926", 250, 8.04, 201},    {"com.BTC0926", 60000, 1.0051, 603},
        {"com.BTC0926", 60000, 0.0016, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.contract) + " " + std::to_string(c.coins));
        setLast(c.contract, c.last);
        FuturesEditor e;
        e.setContract(c.contract);
        e.setAmountUnit(1, L"\u0E3F");
        e.setAmount(c.coins);
        EXPECT_EQ(e.getAmountValueText(), std::to_string(c.contracts));
        FuturesTrailEditor t;
        t.setContract(c.contract);
        t.setAmountUnit(1, L"\u0E3F");
        t.setPrice(c.last * 2);  // an activation above the market: coins count at the last price
        // The trail form takes coins through setAmountInUnit. In the row with a last price of
        // 4000, counting at the activation price of 8000 would give 646 contracts instead of 323.
        t.setAmountInUnit(c.coins);
        EXPECT_EQ(t.getAmountValueText(), std::to_string(c.contracts));
    }
}

// The openable amount in coins is floored: 10 x 0.99999999 shows 9.9999, which can be opened;
// rounded it showed 10.0000 and refused a typed 10.0000 naming itself.
TEST_F(FuturesEditorTest, TheOpenableAmountInCoinsIsFloored) {
    editor.setAmountUnit(1, L"\u0E3F");
    editor.setAvailable(0.99999999);
    EXPECT_EQ(editor.getOpenableAmountText(), L"\u0E3F9.9999");
    editor.setMarketPrice(true);
    // In whole contracts at 2500, 9.9999 coins are 249 and 10 coins are 250, so the two amounts
    // fall on either side of what the balance opens.
    editor.setAmount(9.9999);
    EXPECT_TRUE(editor.validate("1")) << Util::wideToAnsi(editor.errorText);
    editor.setAmount(10);
    EXPECT_FALSE(editor.validate("1"));
    EXPECT_EQ(editor.errorText, L"输入的数量超过了可开数量\u0E3F9.9999");
}

// Opening and closing, long and short, limit and market: the checks and their exact texts.
TEST_F(FuturesEditorTest, ValidateTable) {
    // Each row gets a new form, so nothing carries over between rows. Type 1 opens long and is
    // held to the upper bound, type 2 opens short and is held to the lower one, and 3 and 4 close.
    // Market rows pass with a price of 0.
    struct Case {
        const char* type;
        bool market;
        double price;
        int contracts;
        double available;
        int closable;
        bool ok;
        const wchar_t* error;
    };
    // available 0.5 at 2500 and lever 10 opens 125 contracts.
    const Case cases[] = {
        {"1", false, 2500, 10, 0.5, 0, true, L""},
        {"1", false, 2700, 10, 0.5, 0, false, L"开多价格高于允许的最高买价$2600.00"},
        {"2", false, 2300, 10, 0.5, 0, false, L"开空价格低于允许的最低卖价$2400.00"},
        {"2", false, 2450, 10, 0.5, 0, true, L""},
        {"1", false, 0, 10, 0.5, 0, false, L"请输入有效价格"},
        {"1", true, 0, 10, 0.5, 0, true, L""},
        {"1", true, 0, 0, 0.5, 0, false, L"请输入有效数量"},
        {"1", false, 2500, 126, 0.5, 0, false, L"输入的数量超过了可开数量125张"},
        {"2", true, 0, 126, 0.5, 0, false, L"输入的数量超过了可开数量125张"},
        // Closing ignores the bounds and the balance: the position limits it.
        {"3", false, 2700, 30, 0, 30, true, L""},
        {"4", false, 2300, 30, 0, 30, true, L""},
        {"3", false, 2500, 31, 5, 30, false, L"输入的数量超过了可平数量30张"},
        {"4", true, 0, 1, 0.5, 0, false, L"输入的数量超过了可平数量0张"},
    };
    for (const Case& c : cases) {
        FuturesEditor e;
        e.setContract("com.BTC0926");
        e.setPriceBounds(2400, 2600);
        e.setAvailable(c.available);
        // The text itself is not used here. Each test in this file that checks an opening order
        // against a balance asks for it after setAvailable and before validate; keep that order.
        e.getOpenableAmountText();
        e.setMarketPrice(c.market);
        e.setPrice(c.price);
        e.setAmount(c.contracts);
        e.setClosable(c.closable);
        // A leftover message must neither decide the result nor survive it: validate has to clear
        // it on success and replace it on failure.
        e.errorText = L"earlier";
        EXPECT_EQ(e.validate(c.type), c.ok) << c.type << " " << c.price << " " << c.contracts;
        EXPECT_EQ(e.errorText, c.error) << c.type << " " << c.price << " " << c.contracts;
    }
}

TEST_F(FuturesEditorTest, BoundsFollowTheCurrencyAndCoinUnitOpenableText) {
    settings.rate(6.8);
    editor.setPriceBounds(2400, 2600);
    editor.setPrice(100);
    told.clear();
    // Changing the currency converts the bounds, 2600 x 6.8 = 17680, but drops the entered price
    // to 0 rather than converting it. BTC prices then have one decimal place instead of two.
    editor.setCurrencyMode(1, L"\u00A5");
    EXPECT_EQ(told, (std::vector<T>{T::RESET, T::CURRENCY}));
    EXPECT_DOUBLE_EQ(editor.highestBuyPrice, 2600 * 6.8);
    EXPECT_DOUBLE_EQ(editor.price, 0);
    EXPECT_EQ(editor.priceDecimals, 1);
    editor.setCurrencyMode(0, L"$");
    // The tolerance leaves room for 2400 x 6.8 / 6.8 not coming back as exactly 2400.
    EXPECT_NEAR(editor.lowestSellPrice, 2400, 1e-9);

    // Bounds that were never set count as 0, not as unlimited, so even a price of 1 is too high
    // for opening long.
    FuturesEditor zero;
    zero.setContract("com.BTC0926");
    zero.setPrice(1);
    zero.setAmount(1);
    EXPECT_FALSE(zero.validate("1"));
    EXPECT_EQ(zero.errorText, L"开多价格高于允许的最高买价$0.00");

    editor.setAmountUnit(1, L"\u0E3F");
    editor.setAvailable(0.05);
    // In coins the openable amount is balance times lever, 0.05 x 10 = 0.5.
    EXPECT_EQ(editor.getOpenableAmountText(), L"\u0E3F0.5000");
}

// Taking a row from the order book turns a market order back into a limit order and cuts the row's
// 40 contracts to the openable 25. Listeners hear of the amount first and of the combined change
// last.
TEST_F(FuturesEditorTest, OrderBookRowIsLimitedToTheOpenableAmount) {
    editor.setAvailable(0.1);
    editor.getOpenableAmountText();  // 0.1 at 2500 and lever 10: 25 contracts
    editor.setMarketPrice(true);
    told.clear();
    editor.setPriceAndAmount(2500, 40);
    EXPECT_FALSE(editor.marketPrice);
    EXPECT_EQ(editor.contracts, 25);
    EXPECT_EQ(told, (std::vector<T>{T::AMOUNT, T::PRICE_AND_AMOUNT}));
    EXPECT_EQ(editor.getPriceValueText(), "2500.00");
    EXPECT_EQ(editor.getAmountValueText(), "25");
}

namespace {

class FuturesTrailEditorTest : public FuturesEditorTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because it lists the contract that the trail form is
        // then bound to. The inherited told list records the normal form only, not trail.
        FuturesEditorTest::SetUp();
        trail.setContract("com.BTC0926");
        trail.setOrderKind(1);
    }
    FuturesTrailEditor trail;
};

}  // namespace

// Unlike prices and amounts, a range outside the limits is kept as typed and only reported; both
// ends, 0.1 and 5, are allowed. The setter's messages end in an exclamation mark and the one from
// validate does not. No price or amount is set, so the refusal with field 2 also shows that the
// range is checked before them.
TEST_F(FuturesTrailEditorTest, CallbackRange) {
    trail.setCallbackRange(0.05);
    EXPECT_DOUBLE_EQ(trail.callbackRange, 0.05);
    EXPECT_EQ(trail.errorText, L"回调幅度不能小于0.1%!");
    EXPECT_FALSE(trail.validate("1"));
    EXPECT_EQ(trail.errorText, L"回调幅度不能小于0.1%");
    EXPECT_EQ(trail.errorField, 2);
    trail.setCallbackRange(0.1);
    EXPECT_EQ(trail.errorText, L"");
    trail.setCallbackRange(5);
    EXPECT_EQ(trail.errorText, L"");
    trail.setCallbackRange(5.01);
    EXPECT_EQ(trail.errorText, L"回调幅度不能大于5%!");
    trail.setCallbackRange(2.5);
    // The range is entered in percent but sent as a fraction: 2.5 becomes 0.025.
    EXPECT_EQ(trail.getThirdValueText(), "0.025");
    EXPECT_EQ(trail.getCallbackRangeText(), L"2.5");
}

TEST_F(FuturesTrailEditorTest, ValidateTable) {
    // Types 1 and 4 buy and need an activation price no higher than the last price; 2 and 3 sell
    // and need one no lower. An equal price passes both ways. In yuan the comparison is made at
    // 2500 x 6.8 = 17000. Fields are numbered differently from the normal form: 1 is the amount, 2
    // the range, 3 the activation price.
    struct Case {
        int currency;
        const char* type;
        double price;
        int contracts;
        bool ok;
        const wchar_t* error;
        int field;
    };
    // Last price 2500; usdCnyRate 6.8.
    const Case cases[] = {
        {0, "1", 2600, 3, false, L"买单需要低于最新成交价", 3},
        {0, "4", 2500, 3, true, L"", 0},
        {0, "2", 2400, 3, false, L"卖单需要大于最新成交价", 3},
        {0, "3", 2500, 3, true, L"", 0},
        {0, "1", 0, 3, false, L"请输入有效激活价格", 3},
        {0, "1", 2400, 0, false, L"请输入有效交易数量", 1},
        {1, "1", 17000, 3, true, L"", 0},
        {1, "1", 17001, 3, false, L"买单需要低于最新成交价", 3},
        {1, "2", 16999, 3, false, L"卖单需要大于最新成交价", 3},
    };
    for (const Case& c : cases) {
        settings.rate(6.8);
        FuturesTrailEditor e;
        e.setContract("com.BTC0926");
        e.setCurrencyMode(c.currency, c.currency ? L"\u00A5" : L"$");
        e.setCallbackRange(1);
        // Each currency has its own setter, and the price in the row is already in the row's
        // currency.
        if (c.currency == 0)
            e.setPrice(c.price);
        else
            e.setCnyPrice(c.price);
        e.setAmount(c.contracts);
        e.errorText = L"from a setter";
        EXPECT_EQ(e.validate(c.type), c.ok) << c.type << " " << c.price;
        EXPECT_EQ(e.errorText, c.error) << c.type << " " << c.price;
        EXPECT_EQ(e.errorField, c.field) << c.type << " " << c.price;
    }
}

TEST_F(FuturesTrailEditorTest, AmountsCapsAndReferencePrices) {
    trail.setAmount(200000);
    EXPECT_EQ(trail.errorText, L"数量不能大于100000!");
    EXPECT_EQ(trail.contracts, 100000);
    EXPECT_DOUBLE_EQ(trail.coinAmount, 0);  // no activation price yet
    trail.setCallbackRange(1);
    trail.setPrice(2500);
    // Held at the limit, but the limit is not the amount typed: nothing goes out.
    EXPECT_FALSE(trail.validate("4"));
    EXPECT_EQ(trail.errorText, L"数量不能大于100000!");
    trail.setAmount(100000);
    EXPECT_TRUE(trail.validate("4"));

    FuturesTrailEditor coin;
    coin.setContract("com.BTC0926");
    coin.setAmountUnit(1, L"\u0E3F");
    coin.setCrossMargin(true);
    coin.setPrice(2500);
    auto ticker = TickerList::getInstance()->get("com.BTC0926");
    ticker->sell = 2490;
    // Under cross margin the ticker's sell price counts: 1 x 2490 / 100 = 24.9 is cut to 24, where
    // the activation price of 2500 would give 25.
    coin.setAmountInUnit(1);
    EXPECT_EQ(coin.contracts, 24);
    coin.setCrossMargin(false);
    setLast("com.BTC0926", 2510);
    // Going through 2 ensures that the count for 1 is made anew and is not the one left from cross
    // margin. It is now 25, so the sell price of 2490 no longer decides.
    coin.setAmountInUnit(2);
    coin.setAmountInUnit(1);
    EXPECT_EQ(coin.contracts, 25);
    // A quarter of a contract is cut to 0, but since an amount was typed the message says it is
    // less than one contract, not that the amount is missing.
    coin.setAmountInUnit(0.01);
    coin.setCallbackRange(1);
    EXPECT_FALSE(coin.validate("1"));
    EXPECT_EQ(coin.errorText, L"下单数量不足1张, 请重新输入!");
    EXPECT_EQ(coin.errorField, 1);

    told.clear();
    std::vector<T> trailTold;
    // The handler writes into trailTold by reference, so that list is declared first and outlives
    // the subscription.
    auto s = trail.listeners.subscribe([&](const T& t) { trailTold.push_back(t); });
    trail.setPriceAndAmount(2400, 7);
    EXPECT_EQ(trail.contracts, 7);
    EXPECT_EQ(trailTold.back(), T::PRICE_AND_AMOUNT);
    ticker->sell = 0;
    setLast("com.BTC0926", 0);
    // The activation price is still 2500, yet it does not stand in for the absent market prices: 3
    // coins become 0 contracts.
    coin.setAmountInUnit(3);
    EXPECT_EQ(coin.contracts, 0);
    setLast("com.BTC0926", 2500);
}
