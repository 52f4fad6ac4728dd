// A page of records read while the reply is parsed: which elements and members reach the
// record reader, what the document keeps of the reply, and the replies that are not JSON or
// nest too deep.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "rest/requests/Json.h"
#include "rest/requests/RecordArrayReader.h"

using namespace Velmor;
using namespace Velmor::API;

namespace {

// Writes down what it is handed: "{" for an object element, "_" for another, "key=value".
class NotingReader : public RecordArrayReader {
public:
    std::vector<std::string> seen;
    void beginElement(bool isObject) override { seen.push_back(isObject ? "{" : "_"); }
    void member(std::string_view key, const rapidjson::Value& v) override {
        std::string text;
        if (v.IsString()) text = std::string("\"") + v.GetString() + "\"";
        else if (v.IsInt()) text = std::to_string(v.GetInt());
        else if (v.IsInt64()) text = std::to_string(v.GetInt64()) + "l";
        else if (v.IsUint64()) text = std::to_string(v.GetUint64()) + "u";
        else if (v.IsDouble()) text = std::to_string(v.GetDouble());
        else if (v.IsBool()) text = v.IsTrue() ? "true" : "false";
        else if (v.IsNull()) text = "null";
        else text = "?";
        seen.push_back(std::string(key) + "=" + text);
    }
    std::shared_ptr<OS::Object> finish() override { return nullptr; }
};

std::string joined(const std::vector<std::string>& parts) {
    std::string s;
    for (const auto& p : parts) s += (s.empty() ? "" : " ") + p;
    return s;
}

// The tree as text, members in their order.
std::string text(const rapidjson::Value& v) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    v.Accept(writer);
    return out.GetString();
}

std::string nested(int levels, const std::string& inner) {
    return std::string(static_cast<size_t>(levels), '[') + inner + std::string(static_cast<size_t>(levels), ']');
}

}  // namespace

TEST(RecordStreamTest, ElementsGoToTheReaderAndTheDocumentKeepsTheRest) {
    struct Case {
        std::string body;
        bool hasArray;
        const char* seen;
    };
    const Case cases[] = {
        // Members in reply order; values holding objects or arrays are passed over.
        {R"({"result":true,"list":[{"a":1,"b":"x","n":{"a":2,"d":[3]},"c":null,"e":[4],"f":-2.5,"g":true}]})",
         true, R"({ a=1 b="x" c=null f=-2.500000 g=true)"},
        // Elements that are not objects begin a record and hand over nothing.
        {R"({"list":[7,"t",[{"a":1}],null,{},{"a":5}]})", true, "_ _ _ _ { { a=5"},
        {R"({"list":[]})", true, ""},
        // Large integers keep their kind, as in a parsed tree.
        {R"({"list":[{"id":9223372036854775807,"u":18446744073709551615,"big":4000000000}]})", true,
         "{ id=9223372036854775807l u=18446744073709551615u big=4000000000l"},
        // Escapes are undone before the reader sees the text.
        {R"({"list":[{"k\u0065y":"a\"b\u4e2d"}]})", true, "{ key=\"a\"b\xe4\xb8\xad\""},
        // Only the root's first member of that name counts, and only if it is an array.
        {R"({"list":5,"other":[{"a":1}]})", false, ""},
        {R"({"list":{"a":1},"list":[{"a":2}]})", false, ""},
        {R"({"list":[{"a":1}],"list":[{"a":2}]})", true, "{ a=1"},
        {R"({"inner":{"list":[{"a":1}]}})", false, ""},
        {R"([{"list":[{"a":1}]}])", false, ""},
        {R"({"result":true})", false, ""},
    };
    for (const Case& c : cases) {
        std::string body = c.body;
        rapidjson::Document doc;
        NotingReader reader;
        EXPECT_EQ(Json::parseInPlace(doc, body, "list", reader), c.hasArray) << c.body;
        EXPECT_EQ(joined(reader.seen), c.seen) << c.body;

        // The document is the reply as a tree, with the record array (when taken) left empty.
        rapidjson::Document expected;
        expected.Parse(c.body.c_str());
        ASSERT_FALSE(expected.HasParseError()) << c.body;
        if (c.hasArray) expected.FindMember("list")->value.SetArray();
        EXPECT_EQ(text(doc), text(expected)) << c.body;
    }
}

TEST(RecordStreamTest, BodiesThatAreNotJsonOrNestTooDeepLeaveANullDocument) {
    const std::string deepInside = R"({"list":[{"a":1,"n":)" + nested(Json::kMaxStreamedDepth, "1") + "}]}";
    const std::string deepElsewhere = R"({"list":[],"n":)" + nested(Json::kMaxStreamedDepth, "1") + "}";
    const std::string bodies[] = {"", "not json", R"({"list":[{"a":1},)", R"({"list":[]} x)", "{\"list\":[{\"a\":\"\x01\"}]}",
                                  deepInside, deepElsewhere};
    for (const std::string& b : bodies) {
        std::string body = b;
        rapidjson::Document doc;
        NotingReader reader;
        EXPECT_FALSE(Json::parseInPlace(doc, body, "list", reader)) << b.substr(0, 40);
        EXPECT_TRUE(doc.IsNull()) << b.substr(0, 40);
    }
    // Nesting just within the bound still reads.
    std::string body = R"({"list":[{"a":1,"n":)" + nested(Json::kMaxStreamedDepth - 3, "1") + "}]}";
    rapidjson::Document doc;
    NotingReader reader;
    EXPECT_TRUE(Json::parseInPlace(doc, body, "list", reader));
    EXPECT_EQ(joined(reader.seen), "{ a=1");
}
