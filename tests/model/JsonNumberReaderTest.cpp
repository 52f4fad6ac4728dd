// The quick number reader of pushed depth gives, for every number it reads, the very double
// that the JSON parser gives for it, and reads the forms pushes carry.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "model/DepthLevelCapture.h"
#include "model/JsonNumberReader.h"

using Velmor::NData::DepthForm;
using Velmor::NData::DepthLevelCapture;
using Velmor::NData::JsonNumberReader;

namespace {

uint64_t bitsOf(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// What the program reads today: the parser's value, read back as a double.
bool parserReads(const std::string& text, double& out) {
    rapidjson::Document d;
    d.Parse(text.c_str());
    if (d.HasParseError() || !d.IsNumber()) return false;
    out = d.GetDouble();
    return true;
}

// Checks one text; answers whether the quick reader read it.
bool agrees(const std::string& text) {
    double quick = 12345;
    const char* end = JsonNumberReader::read(text.c_str(), quick);
    if (!end) {
        EXPECT_EQ(quick, 12345) << text;  // declined: nothing written
        return false;
    }
    double parsed = 0;
    const bool whole = end == text.c_str() + text.size();
    const bool parserTakes = parserReads(text, parsed);
    if (!whole) {
        // It read a number and stopped before the rest, which the parser refuses as a root.
        EXPECT_FALSE(parserTakes) << text;
        return true;
    }
    EXPECT_TRUE(parserTakes) << text;
    EXPECT_EQ(bitsOf(quick), bitsOf(parsed)) << text << ": " << quick << " vs " << parsed;
    return true;
}

TEST(JsonNumberReaderTest, ReadsEveryFormItTakesToTheParsersBits) {
    // Read: the common forms and their edges.
    for (const char* text :
         {"0", "-0", "0.0", "-0.0", "-0e5", "1e-7", "1E+2", "1e0", "2.5E-3", "4265.08", "1000.01", "0.00000001",
          "9007199254740993", "90071992547409.93", "9007199254740991.5", "999999999999999999",
          "-999999999999999999", "4294967295", "4294967296", "-2147483648", "-2147483649", "1e308", "9e308",
          "1e-308", "1.7976931348623157e308", "0.1e-300", "17e-1", "1e22", "1e23", "3.14159265358979"}) {
        EXPECT_TRUE(agrees(text)) << text;
    }
    // Declined (left to the parser, which reads them its own way or refuses them): among them
    // fractions whose digits go past 2^53, which the parser goes on reading in floating point.
    for (const char* text : {"123456789.123456789", "900719925474099.37", "90071992547409.937",
                             "0.30000000000000004441", "", "-", "+1", ".5", "1.", "1.e5", "1e", "1e+", "NaN", "Infinity", "-Infinity",
                             "x", "1e309", "1e400", "0.5e-400", "12345678901234567890", "18446744073709551616",
                             "0.12345678901234567890123", "1e99999", "5e-324", "123.456e-310",
                             "2.2250738585072014e-308"}) {
        EXPECT_FALSE(agrees(text)) << text;
    }
    // A number followed by what is not part of it: read up to there, as the parser does.
    for (const char* text : {"01", "1.5x", "-0-", "1e5.5", "2,", "3]"}) {
        double v = 0;
        const char* end = JsonNumberReader::read(text, v);
        ASSERT_NE(end, nullptr) << text;
        EXPECT_NE(*end, '\0') << text;
        agrees(text);
    }
}

// Random texts of the number grammar and near it, against the parser.
TEST(JsonNumberReaderTest, AgreesWithTheParserOnRandomNumbers) {
    std::mt19937_64 random(20261213);
    auto digits = [&](int n, bool leadingNonZero) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>('0' + (i == 0 && leadingNonZero ? 1 + random() % 9 : random() % 10));
        return s;
    };
    int readCommon = 0, common = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        if (random() % 3 == 0) text += '-';
        const int intDigits = static_cast<int>(random() % 21);
        text += intDigits == 0 ? "0" : digits(intDigits, true);
        int fracDigits = 0;
        if (random() % 4 != 0) {
            fracDigits = static_cast<int>(random() % 22);
            text += '.' + digits(fracDigits, false);
        }
        int expValue = 0;
        bool exp = random() % 3 == 0;
        if (exp) {
            text += random() % 2 ? 'e' : 'E';
            const int sign = static_cast<int>(random() % 3);
            if (sign == 1) text += '+';
            if (sign == 2) text += '-';
            expValue = static_cast<int>(random() % (random() % 4 == 0 ? 400 : 25));
            text += std::to_string(expValue);
        }
        const bool nearMiss = random() % 50 == 0;
        if (nearMiss) text.erase(random() % text.size(), 1);
        const bool quickForm = !nearMiss && intDigits + fracDigits <= 15 && expValue <= 20 && fracDigits > 0;
        const bool taken = agrees(text);
        if (quickForm) {
            ++common;
            readCommon += taken;
        }
    }
    // The forms pushes carry (up to 15 digits, a small exponent) are read here, not left to
    // the parser: every one of them.
    EXPECT_EQ(readCommon, common);
}

// Plain rows are read from the text; the scan leaves the parser where it can go on.
TEST(JsonNumberReaderTest, ScanStopsWhereTheParserGoesOn) {
    DepthLevelCapture capture;
    capture.reset(DepthForm{2, false});
    struct Case {
        const char* text;   // after a side's '['
        size_t rows;        // read by the scan
        const char* rest;   // where the parser goes on
    } cases[] = {
        {"[1,2],[3.5,4] ]", 2, "]"},
        {"]", 0, "]"},
        {" [1,2],[\"3\",4]]", 1, "[\"3\",4]]"},     // after the comma: the parser expects a value
        {"[1,2,3],[4,5]]", 0, "[1,2,3],[4,5]]"},  // a row with more cells goes to the parser
        {"[1,2],]", 1, nullptr},                  // a trailing comma: not JSON
        {"[1,2] [3,4]]", 1, nullptr},             // no comma: not JSON
        {"[1,2]", 1, nullptr},                    // the text ends
    };
    for (const Case& c : cases) {
        capture.beginSide(capture.bids);
        const char* rest = capture.scanRows(c.text, capture.bids, false);
        EXPECT_EQ(capture.bids.levels.size(), c.rows) << c.text;
        if (c.rest)
            EXPECT_STREQ(rest, c.rest) << c.text;
        else
            EXPECT_EQ(rest, nullptr) << c.text;
    }
    // After a row the parser read, it expects a comma or the bracket: the scan stops before
    // the comma of a row it leaves.
    capture.beginSide(capture.asks);
    EXPECT_STREQ(capture.scanRows(",[5,6] , [7,\"8\"]]", capture.asks, true), ", [7,\"8\"]]");
    ASSERT_EQ(capture.asks.levels.size(), 1u);
    EXPECT_EQ(capture.asks.levels[0].price, 5);
    EXPECT_EQ(capture.asks.levels[0].amount, 6);
}

}  // namespace
