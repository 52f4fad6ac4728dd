// Replies, parameters and number texts read and written the same under a locale whose
// decimal separator is a comma and whose single-byte character set is Latin-1, as a user's
// desktop may run. The locale is compiled into a private folder at run time.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <stdexcept>
#include <string>

#include "rest/WideNumbers.h"
#include "rest/requests/FuturesDetailItem.h"
#include "rest/requests/StrategyRequests.h"
#include "rest/transport/Url.h"
#include "tests/support/Process.h"
#include "tests/support/TestCertificates.h"

using namespace Velmor;
using namespace Velmor::API;
using namespace Velmor::Testing;

namespace {

class CommaLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = std::setlocale(LC_ALL, nullptr);
        const std::string name = "de_DE.ISO-8859-1";
        ASSERT_EQ(runProgram({"localedef", "-i", "de_DE", "-f", "ISO-8859-1", dir_.file(name)}, dir_.file("log")), 0)
            << "localedef could not build " << name << " (the locales package holds its sources)";
        setenv("LOCPATH", dir_.path().c_str(), 1);
        ASSERT_NE(std::setlocale(LC_ALL, name.c_str()), nullptr);
        // The locale is really in force: a comma separates decimals, and é has a byte of its
        // own, so code that leaned on the C library's conversions would read differently.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        ASSERT_EQ(std::wctob(L'\u00e9'), 0xE9);
    }
    void TearDown() override {
        std::setlocale(LC_ALL, saved_.c_str());
        unsetenv("LOCPATH");
    }

private:
    TempDir dir_;
    std::string saved_;
};

}  // namespace

TEST_F(CommaLocaleTest, DigitTextsReadAsInTheCLocale) {
    EXPECT_EQ(wstringToNarrow(L"12\u00e9"), "12?");
    EXPECT_EQ(wstringToInt(L" -42abc"), -42);
    EXPECT_EQ(wstringToInt(L"2147483647"), 2147483647);
    EXPECT_EQ(wstringToInt(L"-2147483648"), -2147483647 - 1);
    // A no-break space is a blank in Latin-1, not in the C locale: no number here.
    EXPECT_THROW(wstringToInt(L"\u00a042"), std::invalid_argument);
    EXPECT_THROW(wstringToInt(L"2147483648"), std::out_of_range);
    EXPECT_THROW(readInt32("\xa0" "5"), std::invalid_argument);
}

TEST_F(CommaLocaleTest, NumbersOnTheWireAndOnScreenKeepTheirPoint) {
    Url url("https", "localhost", "x");
    url.addDoubleParam("leverRate", 20);
    url.addDoubleParam("rate", 0.5);
    EXPECT_EQ(url.getQuery(), "leverRate=20.000000&rate=0.500000");

    auto cancel = SpotOcoCancelRequest::decode(R"({"errorCode":" 20003x"})");
    EXPECT_EQ(cancel->errorCode, 20003);

    FuturesDetailItem deal;
    rapidjson::Document doc;
    doc.Parse(R"({"createDate":1480000000123,"price":700.5,"amount":2,"fee":0.00012,"unitAmount":100,"symbol":0})");
    deal.decode(doc);
    EXPECT_EQ(deal.priceText, L"700.50");
    EXPECT_EQ(deal.feeText, L"0.0001");
    EXPECT_EQ(deal.coinAmountText, L"0.2855");
}
