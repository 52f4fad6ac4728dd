#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "rest/requests/ApiResponse.h"
#include "rest/requests/Json.h"
#include "rest/requests/StrategyApiResponse.h"

using Velmor::API::ApiResponse;
using Velmor::API::StrategyApiResponse;

namespace {

struct EnvelopeCase {
    const char* body;
    bool success;
    int errorCode;
};

ApiResponse readEnvelope(const std::string& body) {
    rapidjson::Document doc;
    Velmor::API::Json::parse(doc, body);
    ApiResponse r;
    ApiResponse::parse(doc, r);
    return r;
}

StrategyApiResponse readStrategy(const std::string& body) {
    rapidjson::Document doc;
    Velmor::API::Json::parse(doc, body);
    StrategyApiResponse r;
    StrategyApiResponse::parse(doc, r);
    return r;
}

}  // namespace

TEST(ApiResponseTest, EnvelopeTable) {
    const EnvelopeCase cases[] = {
        {R"({"result":true})", true, 0},
        {R"({"result":false,"errorCode":10216})", false, 10216},
        {R"({"resultCode":0})", true, 0},
        {R"({"resultCode":-3})", false, 0},
        {R"({"result":true,"resultCode":5,"errorCode":7})", false, 7},
        // "result" false refuses whatever "resultCode" says.
        {R"({"result":false,"errorCode":1,"resultCode":0})", false, 1},
        {R"({"result":"true"})", false, 0},
        {R"({})", true, 0},
        // Only an object can accept a call: a maintenance page, an empty body, an array or
        // null is not the exchange's yes.
        {"<html><body>maintenance</body></html>", false, 0},
        {"", false, 0},
        {R"([1,2,3])", false, 0},
        {"null", false, 0},
        {R"({"result":true)", false, 0},  // cut short
        // Members of unexpected types read as absent.
        {R"({"result":false,"errorCode":"10216"})", false, 0},
        {R"({"resultCode":"0","result":false})", false, 0},
        {R"({"result":false,"errorCode":1e3})", false, 0},
        // A NUL byte ends the reply text.
        {"{\"result\":false,\"errorCode\":3}\0{garbage", false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        ApiResponse r = readEnvelope(c.body);
        EXPECT_EQ(r.success, c.success);
        EXPECT_EQ(r.errorCode, c.errorCode);
    }
}

TEST(ApiResponseTest, DeeplyNestedBodyDoesNotExhaustTheStack) {
    std::string body(200000, '[');
    ApiResponse r = readEnvelope(body);
    EXPECT_FALSE(r.success);
    std::string closed = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(readEnvelope(closed).success);
}

TEST(StrategyApiResponseTest, EnvelopeTable) {
    const EnvelopeCase cases[] = {
        {R"({"errorCode":"0"})", true, 0},
        {R"({"errorCode":"10000"})", false, 10000},
        {R"({"errorCode":"20003a"})", false, 20003},
        {R"({"errorCode":"  -7"})", false, -7},
        // Only a code of 0 accepts: no code, or a "result" that is not true, is a refusal.
        {R"({"result":false})", false, 0},
        {R"({"result":false,"errorCode":"0"})", false, 0},
        {R"({"result":true,"errorCode":"0"})", true, 0},
        {R"({"resultCode":3})", false, 0},
        {R"({})", false, 0},
        {"not json", false, 0},
        {R"({"errorCode":10000})", false, 10000},  // a number instead of text
        {R"({"errorCode":true})", false, 0},       // neither: treated as absent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        StrategyApiResponse r = readStrategy(c.body);
        EXPECT_EQ(r.success, c.success);
        EXPECT_EQ(r.errorCode, c.errorCode);
    }
}

TEST(StrategyApiResponseTest, UnreadableCodeThrows) {
    EXPECT_THROW(readStrategy(R"({"errorCode":""})"), std::invalid_argument);
    EXPECT_THROW(readStrategy(R"({"errorCode":"x1"})"), std::invalid_argument);
    EXPECT_THROW(readStrategy(R"({"errorCode":"99999999999"})"), std::out_of_range);
}
