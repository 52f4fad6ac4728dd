// A page of records read while the reply is parsed: which elements and members reach the
// record reader, what the document keeps of the reply, and the replies that are not JSON or
// nest too deep.

#include <gtest/gtest.h>

#include <cstdio>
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

namespace {

// A member's value with every kind the parser marks it with, and doubles to the bit.
std::string kinds(const rapidjson::Value& v) {
    char buf[64];
    std::string s;
    if (v.IsNumber()) {
        s += v.IsInt() ? "i" : "";
        s += v.IsUint() ? "u" : "";
        s += v.IsInt64() ? "I" : "";
        s += v.IsUint64() ? "U" : "";
        s += v.IsDouble() ? "d" : "";
        if (v.IsDouble()) std::snprintf(buf, sizeof buf, "%a", v.GetDouble());
        else if (v.IsInt64()) std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v.GetInt64()));
        else std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(v.GetUint64()));
        return s + ":" + buf;
    }
    // Read up to the NUL, as a reader taking the text as a C string does.
    if (v.IsString()) return "\"" + std::string(v.GetString()) + "\"";
    if (v.IsBool()) return v.IsTrue() ? "true" : "false";
    if (v.IsNull()) return "null";
    return "?";
}

class KindReader : public RecordArrayReader {
public:
    std::vector<std::string> seen;
    void beginElement(bool isObject) override { seen.push_back(isObject ? "{" : "_"); }
    void member(std::string_view key, const rapidjson::Value& v) override {
        seen.push_back(std::string(key) + "=" + kinds(v));
    }
    std::shared_ptr<OS::Object> finish() override { return nullptr; }
};

// What the reader would be handed, read off the reply parsed as a whole tree.
std::vector<std::string> readOffTheTree(const std::string& body) {
    rapidjson::Document d;
    d.Parse(body.c_str());
    std::vector<std::string> seen;
    for (const auto& e : d["list"].GetArray()) {
        seen.push_back(e.IsObject() ? "{" : "_");
        if (!e.IsObject()) continue;
        for (const auto& m : e.GetObject())
            if (!m.value.IsObject() && !m.value.IsArray())
                seen.push_back(std::string(m.name.GetString(), m.name.GetStringLength()) + "=" + kinds(m.value));
    }
    return seen;
}

}  // namespace

// Record elements are read by a quicker reader where they are plain; whichever reads them,
// the reader is handed what the parser itself makes of them, kinds and bits alike.
TEST(RecordStreamTest, ElementsReadAsTheParserReadsThem) {
    std::string wide = "{";
    for (int i = 0; i < 70; ++i) wide += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":" + std::to_string(i);
    wide += "}";
    const std::vector<std::string> elements = {
        // Integers at each edge of the kinds.
        R"({"a":1,"b":-1,"c":0,"d":-0,"e":4294967295,"f":4294967296,"g":-2147483648,"h":-2147483649,)"
        R"("i":999999999999999999,"j":-999999999999999999,"k":2147483647,"l":2147483648})",
        // Fractions and exponents.
        R"({"a":0.5,"b":-0.0,"c":1e5,"d":1E-3,"e":1.5e+10,"f":123456.78901234,"g":100.5,"h":0.12345678,"i":-7.25e-2})",
        "{\"s\":\"text\",\"t\":\"\",\"u\":\"\xe4\xb8\xad\xe6\x96\x87\",\"v\":\" spaced \"}",
        R"({"x":true,"y":false,"z":null})",
        " { \"a\" :\t1 ,\r\n\"b\" : \"x\" } ",
        "{}",
        // Left to the parser: escapes, nested values, numbers beyond the quick forms, too many
        // members, elements that are not objects.
        R"({"k\"":1,"n":2})",
        R"({"a":"x\ny","b":3})",
        R"({"a":{"b":1},"c":2})",
        R"({"a":[1,2],"c":2})",
        R"({"a":12345678901234567890,"b":-9223372036854775808,"c":123456789012345678901})",
        R"({"a":1.7976931348623157e308,"b":4.9e-324,"c":0.1e-400,"d":12345678901234567.5})",
        wide,
        "7",
        R"("t")",
        "null",
        "[1]",
    };
    // Each alone, then all together (a plain element after one left to the parser, and so on).
    std::vector<std::string> bodies;
    std::string all;
    for (const auto& e : elements) {
        bodies.push_back("{\"list\":[" + e + "]}");
        all += (all.empty() ? "" : ",") + e;
    }
    bodies.push_back("{\"list\":[" + all + "]}");
    bodies.push_back("{\"list\":[" + all + "," + all + "],\"after\":1}");
    for (const std::string& b : bodies) {
        std::string body = b;
        rapidjson::Document doc;
        KindReader reader;
        ASSERT_TRUE(Json::parseInPlace(doc, body, "list", reader)) << b;
        EXPECT_EQ(reader.seen, readOffTheTree(b)) << b;
    }
}

// Replies the parser refuses are refused as before, wherever the quick reader stops.
TEST(RecordStreamTest, FaultsInPlainLookingElementsStillFailTheReply) {
    const std::string bodies[] = {
        R"({"list":[{"a":01}]})",      R"({"list":[{"a":1.}]})",         R"({"list":[{"a":-}]})",
        R"({"list":[{"a":+1}]})",      R"({"list":[{"a":1},]})",         R"({"list":[{"a":1}}})",
        R"({"list":[{"a":1} {"a":2}]})", R"({"list":[{"a" 1}]})",         R"({"list":[{"a":1,}]})",
        R"({"list":[{"a":tru}]})",     R"({"list":[{"a":truex}]})",      R"({"list":[{"a":"x)",
        R"({"list":[{"a":1})",         "{\"list\":[{\"a\":\"\x01\"}]}", R"({"list":[{,}]})",
        R"({"list":[{"a":1e}]})",      R"({"list":[{"a":1}])",           R"({"list":[{"a":1}]}x)",
        R"({"list":[{"a":1},{"b":2},]})", R"({"list":[{"a":1}, )",
    };
    for (const std::string& b : bodies) {
        rapidjson::Document plain;
        plain.Parse(b.c_str());
        ASSERT_TRUE(plain.HasParseError()) << "not a fault: " << b;
        std::string body = b;
        rapidjson::Document doc;
        KindReader reader;
        EXPECT_FALSE(Json::parseInPlace(doc, body, "list", reader)) << b;
        EXPECT_TRUE(doc.IsNull()) << b;
    }
}
