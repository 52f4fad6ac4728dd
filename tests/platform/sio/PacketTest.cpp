// The wire codec: what the server may send, well-formed or not, and what the client sends.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/sio/sio_packet.h"

using namespace sio;
using namespace sio::detail;

namespace {

frame decodeOk(const std::string& text) {
    frame f;
    std::string error;
    EXPECT_TRUE(decode_frame(text, f, &error)) << text << ": " << error;
    return f;
}

}  // namespace

TEST(SioPacket, DecodesTheServerHandshake) {
    frame f = decodeOk(R"(0{"sid":"abc","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})");
    EXPECT_EQ(f.kind, frame_kind::open);
    EXPECT_EQ(f.handshake.sid, "abc");
    EXPECT_EQ(f.handshake.ping_interval, 25000);
    EXPECT_EQ(f.handshake.ping_timeout, 20000);
    EXPECT_EQ(f.handshake.max_payload, 1000000);
}

TEST(SioPacket, RefusesHandshakesItCannotTimeAFailureOn) {
    // Without a usable ping interval and timeout the client could not tell a dead link.
    const char* bad[] = {
        "0",
        "0{}",
        "0[]",
        R"(0{"sid":"a","pingInterval":1000})",
        R"(0{"sid":"a","pingInterval":"1000","pingTimeout":1000})",
        R"(0{"sid":"a","pingInterval":0,"pingTimeout":1000})",
        R"(0{"sid":"a","pingInterval":-5,"pingTimeout":1000})",
        R"(0{"sid":"a","pingInterval":1000,"pingTimeout":99999999999})",
        R"(0{"sid":"","pingInterval":1000,"pingTimeout":1000})",
        R"(0{"sid":7,"pingInterval":1000,"pingTimeout":1000})",
        R"(0{"sid":"a","pingInterval":1000,"pingTimeout":1000)",
    };
    for (const char* text : bad) {
        frame f;
        std::string error;
        EXPECT_FALSE(decode_frame(text, f, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(SioPacket, DecodesEngineControlPackets) {
    struct Case {
        const char* text;
        frame_kind kind;
        const char* payload;
    } cases[] = {
        {"1", frame_kind::close, ""},
        {"2", frame_kind::ping, ""},
        {"2probe", frame_kind::ping, "probe"},
        {"3", frame_kind::pong, ""},
        {"5", frame_kind::upgrade, ""},
        {"6", frame_kind::noop, ""},
    };
    for (const Case& c : cases) {
        frame f = decodeOk(c.text);
        EXPECT_EQ(f.kind, c.kind) << c.text;
        EXPECT_EQ(f.text, c.payload) << c.text;
    }
}

TEST(SioPacket, DecodesEventsWithTheirArguments) {
    frame f = decodeOk(R"(42["m","[{\"type\":\"vq_btc_ticker\",\"data\":{\"last\":1.5}}]"])");
    EXPECT_EQ(f.kind, frame_kind::event);
    EXPECT_EQ(f.nsp, "/");
    EXPECT_EQ(f.id, -1);
    EXPECT_EQ(f.text, "m");
    ASSERT_EQ(f.args.size(), 1u);
    ASSERT_EQ(f.args[0]->get_flag(), message::flag_string);
    EXPECT_EQ(f.args[0]->get_string(), R"([{"type":"vq_btc_ticker","data":{"last":1.5}}])");

    frame g = decodeOk(R"(42/admin,17["x",1,-2.5,true,null,"s",[1,[2]],{"k":{"n":9007199254740993}}])");
    EXPECT_EQ(g.nsp, "/admin");
    EXPECT_EQ(g.id, 17);
    EXPECT_EQ(g.text, "x");
    ASSERT_EQ(g.args.size(), 7u);
    EXPECT_EQ(g.args[0]->get_flag(), message::flag_integer);
    EXPECT_EQ(g.args[0]->get_int(), 1);
    EXPECT_EQ(g.args[1]->get_flag(), message::flag_double);
    EXPECT_DOUBLE_EQ(g.args[1]->get_double(), -2.5);
    EXPECT_TRUE(g.args[2]->get_bool());
    EXPECT_EQ(g.args[3]->get_flag(), message::flag_null);
    EXPECT_EQ(g.args[4]->get_string(), "s");
    ASSERT_EQ(g.args[5]->get_vector().size(), 2u);
    EXPECT_EQ(g.args[5]->get_vector()[1]->get_vector()[0]->get_int(), 2);
    // 64-bit integers beyond what a double holds exactly stay exact.
    EXPECT_EQ(g.args[6]->get_map().at("k")->get_map().at("n")->get_int(), 9007199254740993LL);
}

TEST(SioPacket, TextEventsComeApartWithoutMessagesAndAgreeWithTheGeneralDecoder) {
    std::string nsp, name, text, error;
    // Every escape a JSON string may hold, a pair of surrogates among them.
    const std::string frameText = R"(42["m","[{\"type\":\"a\\\\b\",\"data\":\"\u00e9\ud83d\ude00\t\/\n\"}]"])";
    ASSERT_EQ(decode_text_event(frameText.data(), frameText.size(), nsp, name, text, &error), text_event::ok) << error;
    EXPECT_EQ(nsp, "/");
    EXPECT_EQ(name, "m");
    frame f = decodeOk(frameText);
    ASSERT_EQ(f.args.size(), 1u);
    EXPECT_EQ(text, f.args[0]->get_string());
    EXPECT_EQ(text, "[{\"type\":\"a\\\\b\",\"data\":\"\xC3\xA9\xF0\x9F\x98\x80\t/\n\"}]");

    const std::string other = R"(42/admin,["x","y"])";
    EXPECT_EQ(decode_text_event(other.data(), other.size(), nsp, name, text), text_event::ok);
    EXPECT_EQ(nsp, "/admin");

    // Other shapes are left to the general decoder.
    for (const char* shape : {R"(42["m",1])", R"(42["m","a","b"])", R"(4217["m","a"])", R"(43["m","a"])",
                              R"(2probe)", R"(42{"m":1})"})
        EXPECT_EQ(decode_text_event(shape, std::strlen(shape), nsp, name, text), text_event::other) << shape;
    // Broken ones of the shape are refused with a reason.
    for (const char* broken : {R"(42["m","abc)", R"(42["m","\ud800"])", R"(42["m","\udc00x"])", R"(42["m","\q"])",
                               R"(42["m","\u12g4"])", R"(42["m","a"]x)"}) {
        error.clear();
        EXPECT_EQ(decode_text_event(broken, std::strlen(broken), nsp, name, text, &error), text_event::malformed)
            << broken;
        EXPECT_FALSE(error.empty()) << broken;
    }
}

// The unescaping passes over plain bytes several at a time: whatever place in a long text an
// escape, a raw control character or a non-ASCII character takes, the text comes out whole,
// and a raw control character is still refused.
TEST(SioPacket, TextEventsKeepEverySpecialByteOfALongText) {
    const std::string plain = "[{\"type\":\"vq_btc_depth\",\"data\":[[1000.01,2.5]]}]";
    struct Case {
        const char* wire;      // what stands in the frame
        const char* unescaped; // what it becomes; null: the frame is refused
    };
    const Case cases[] = {{"\\\"", "\""}, {"\\\\", "\\"}, {"\\n", "\n"}, {"\xC3\xA9", "\xC3\xA9"},
                          {"\x7F", "\x7F"},  {" ", " "},         {"!#[]", "!#[]"},
                          {"\x01", nullptr},   {"\x1F", nullptr}};
    std::string nsp, name, text, error;
    for (const Case& c : cases) {
        for (size_t at = 0; at <= 24; ++at) {
            std::string wire(40, 'a'), expected(40, 'a');
            wire.insert(at, c.wire);
            if (c.unescaped) expected.insert(at, c.unescaped);
            const std::string frameText = "42[\"m\",\"" + wire + "\"]";
            const text_event got = decode_text_event(frameText.data(), frameText.size(), nsp, name, text, &error);
            if (!c.unescaped) {
                EXPECT_EQ(got, text_event::malformed) << at;
                continue;
            }
            ASSERT_EQ(got, text_event::ok) << at << ": " << error;
            EXPECT_EQ(text, expected) << at;
        }
    }
    // A pushed payload as it comes: quotes escaped throughout, which the general decoder agrees on.
    std::string escaped;
    for (char ch : plain) escaped += ch == '"' ? std::string("\\\"") : std::string(1, ch);
    const std::string frameText = "42[\"m\",\"" + escaped + "\"]";
    ASSERT_EQ(decode_text_event(frameText.data(), frameText.size(), nsp, name, text, &error), text_event::ok) << error;
    EXPECT_EQ(text, plain);
    EXPECT_EQ(decodeOk(frameText).args[0]->get_string(), plain);
}

TEST(SioPacket, DecodesSocketIoControlPackets) {
    frame c = decodeOk(R"(40{"sid":"xyz"})");
    EXPECT_EQ(c.kind, frame_kind::connect);
    ASSERT_TRUE(c.data);
    EXPECT_EQ(c.data->get_map().at("sid")->get_string(), "xyz");

    EXPECT_EQ(decodeOk("40").kind, frame_kind::connect);
    EXPECT_EQ(decodeOk("41").kind, frame_kind::disconnect);
    EXPECT_EQ(decodeOk("41/admin,").nsp, "/admin");

    frame e = decodeOk(R"(44{"message":"Not authorized"})");
    EXPECT_EQ(e.kind, frame_kind::connect_error);
    EXPECT_EQ(e.data->get_map().at("message")->get_string(), "Not authorized");

    frame a = decodeOk(R"(433["ok"])");
    EXPECT_EQ(a.kind, frame_kind::ack);
    EXPECT_EQ(a.id, 3);

    EXPECT_EQ(decodeOk(R"(451-["x",{"_placeholder":true,"num":0}])").kind, frame_kind::binary_event);
}

TEST(SioPacket, RefusesMalformedPackets) {
    const std::string deep = "42[\"m\"," + std::string(100000, '[') + std::string(100000, ']') + "]";
    const std::string bad[] = {
        "",                       // nothing
        "9",                      // unknown Engine.IO type
        "x42[]",                  // not a packet type
        "4",                      // message without a socket.io packet
        "47",                     // unknown socket.io type
        "42",                     // event without payload
        "42[",                    // truncated JSON
        R"(42{"m":1})",           // event payload not an array
        "42[]",                   // event without name
        "42[1,2]",                // event name not text
        R"(42["m"] trailing)",    // garbage after the JSON
        R"(42["m","\ud800"])",    // lone high surrogate
        R"(42["m","\udddd"])",    // lone low surrogate
        R"(42["m","a\ud800\u0041"])",        // high surrogate followed by no low one
        R"(42["m",{"\udc00":1}])",            // lone surrogate in a member name
        "42[\"m\",1e400]",                    // beyond the range of a double
        "42[\"m\",-1.7976931348623159e308]",  // rounds beyond the largest double
        std::string("42[\"m\",\"a\x01b\"]"),  // raw control character in a string
        std::string("42[\"m\",\"\xff\"]"),    // invalid UTF-8
        "41{}",                   // disconnect with payload
        "44",                     // connect error without payload
        "44[1]",                  // connect error payload of the wrong kind
        "40[1]",                  // connect payload not an object
        "43[1]",                  // acknowledgement without id
        "4312345678901234567[]",  // acknowledgement id too long
        "45[\"x\"]",              // binary event without attachment count
        "45-[\"x\"]",             // binary event with an empty count
        deep,                     // nesting beyond what the client builds
    };
    for (const std::string& text : bad) {
        frame f;
        std::string error;
        EXPECT_FALSE(decode_frame(text, f, &error)) << text.substr(0, 40);
        EXPECT_FALSE(error.empty()) << text.substr(0, 40);
    }
}

TEST(SioPacket, SurrogatePairsDecodeAndEncodeBack) {
    // A pair is one character (U+1F600); whatever the decoder accepts, the encoder can send.
    frame f = decodeOk(R"(42["e","\ud83d\ude00",{"k\u00e9":"\uffff"}])");
    ASSERT_EQ(f.args.size(), 2u);
    EXPECT_EQ(f.args[0]->get_string(), "\xf0\x9f\x98\x80");
    const std::string encoded = encode_event("/", f.text, f.args);
    EXPECT_EQ(encoded, "42[\"e\",\"\xf0\x9f\x98\x80\",{\"k\xc3\xa9\":\"\xef\xbf\xbf\"}]");

    frame lone;
    std::string error;
    EXPECT_FALSE(decode_frame(R"(42["e","\udddd"])", lone, &error));
    EXPECT_EQ(error, "invalid JSON: lone UTF-16 surrogate");
}

// Numbers are read correctly rounded, as JavaScript reads them, whatever text the server
// chose: the shortest form, 17 digits, more digits than a double holds, and the exact
// decimal value of the midpoint between two neighbouring doubles (which rounds to even).
// glibc's strtod is correctly rounded in the C locale, so it gives the expected values.
TEST(SioPacket, NumbersAreReadCorrectlyRounded) {
    std::mt19937_64 rng(0x5eed);
    std::vector<std::string> texts;
    auto randomDouble = [&rng] {
        for (;;) {
            const uint64_t bits = rng();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            if (std::isfinite(d)) return d;
        }
    };
    auto print = [](const char* format, auto value) {
        std::vector<char> buf(1024);
        const int n = std::snprintf(buf.data(), buf.size(), format, value);
        return std::string(buf.data(), static_cast<size_t>(n));
    };
    auto shortest = [](double d) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        return std::string(buf, r.ptr);
    };
    std::uniform_real_distribution<double> price(0.0, 100000.0);
    for (int i = 0; i < 1000; ++i) {
        const double d = i % 2 ? randomDouble() : price(rng);
        texts.push_back(shortest(d));
        texts.push_back(print("%.17g", d));
        texts.push_back(print("%.30e", d));
    }
    static_assert(std::numeric_limits<long double>::digits >= 64, "midpoints need an extended long double");
    for (int i = 0; i < 300; ++i) {
        const double d = std::fabs(i % 2 ? randomDouble() : price(rng));
        const double next = std::nextafter(d, std::numeric_limits<double>::infinity());
        if (!std::isfinite(next)) continue;
        const long double mid = (static_cast<long double>(d) + static_cast<long double>(next)) / 2;
        texts.push_back(print("%.800Le", mid));
    }
    for (const char* edge : {"4.9e-324", "2.4703282292062328e-324", "2.4703282292062327e-324", "1e-400",
                             "-1e-400", "1.7976931348623157e308", "2.2250738585072011e-308", "0.1", "1e23",
                             "9007199254740993.0", "18446744073709551616", "-0.0"})
        texts.push_back(edge);

    std::string frameText = "42[\"n\",[";
    for (size_t i = 0; i < texts.size(); ++i) frameText += (i ? "," : "") + texts[i];
    frameText += "]]";
    frame f = decodeOk(frameText);
    ASSERT_EQ(f.args.size(), 1u);
    const std::vector<message::ptr>& values = f.args[0]->get_vector();
    ASSERT_EQ(values.size(), texts.size());
    int wrong = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const double expected = std::strtod(texts[i].c_str(), nullptr);
        const message::ptr& v = values[i];
        const double got = v->get_flag() == message::flag_integer ? static_cast<double>(v->get_int()) : v->get_double();
        if (std::memcmp(&got, &expected, sizeof got) != 0 && ++wrong <= 5)
            ADD_FAILURE() << texts[i].substr(0, 60) << " read as " << print("%.17g", got) << ", not "
                          << print("%.17g", expected);
    }
    EXPECT_EQ(wrong, 0) << "of " << texts.size();
    // Integers that fit stay integers, exact beyond what a double holds.
    frame ints = decodeOk(R"(42["n",9007199254740993,-9223372036854775808,9223372036854775808])");
    EXPECT_EQ(ints.args[0]->get_int(), 9007199254740993LL);
    EXPECT_EQ(ints.args[1]->get_int(), INT64_MIN);
    EXPECT_EQ(ints.args[2]->get_flag(), message::flag_double);
    EXPECT_EQ(ints.args[2]->get_double(), 9223372036854775808.0);
}

TEST(SioPacket, NestingUpToTheLimitIsKept) {
    const int depth = kMaxJsonDepth - 1;  // the event's own array is one level
    const std::string text = "42[\"m\"," + std::string(depth, '[') + std::string(depth, ']') + "]";
    frame f = decodeOk(text);
    message::ptr m = f.args[0];
    int levels = 0;
    while (m && m->get_flag() == message::flag_array) {
        ++levels;
        m = m->get_vector().empty() ? nullptr : m->get_vector()[0];
    }
    EXPECT_EQ(levels, depth);
}

TEST(SioPacket, EncodesWhatTheClientSends) {
    EXPECT_EQ(encode_connect(""), "40");
    EXPECT_EQ(encode_connect("/"), "40");
    EXPECT_EQ(encode_connect("/admin"), "40/admin,");
    EXPECT_EQ(encode_disconnect("/"), "41");
    EXPECT_EQ(encode_pong("probe"), "3probe");

    // The program's announcement and subscription texts are sent as plain string arguments,
    // quotes and all, whatever they look like.
    EXPECT_EQ(encode_event("/", "addPushType", message::list("{millInterval:300,type:'vq_btc_ticker',binary:false}")),
              R"(42["addPushType","{millInterval:300,type:'vq_btc_ticker',binary:false}"])");
    EXPECT_EQ(encode_event("", "login", "{'userid':'a\"b\\c\n'}"), R"(42["login","{'userid':'a\"b\\c\n'}"])");

    message::ptr obj = object_message::create();
    static_cast<object_message&>(*obj).insert("b", bool_message::create(true));
    static_cast<object_message&>(*obj).insert("a", int_message::create(-3));
    message::ptr arr = array_message::create();
    static_cast<array_message&>(*arr).push(double_message::create(0.5));
    static_cast<array_message&>(*arr).push(double_message::create(std::numeric_limits<double>::infinity()));
    static_cast<array_message&>(*arr).push(null_message::create());
    message::list args;
    args.push(obj).push(arr).push(string_message::create("\xe4\xb8\xad"));
    EXPECT_EQ(encode_event("/x", "e", args), "42/x,[\"e\",{\"a\":-3,\"b\":true},[0.5,null,null],\"\xe4\xb8\xad\"]");
    EXPECT_EQ(encode_event("/", "e", nullptr), R"(42["e"])");
}

TEST(SioPacket, RefusesToEncodeTextThatIsNotUtf8) {
    // A websocket text frame must be UTF-8; the server would close the link over one.
    EXPECT_EQ(encode_event("/", "login", "{'userid':'\xff'}"), "");
    EXPECT_EQ(encode_event("/", "bad\xc3", nullptr), "");
}

TEST(SioPacket, JsonRoundTripKeepsValues) {
    const std::string text = R"({"a":[1,2.25,"x",false,null,{"b":"\u00e9\n"}],"c":-9223372036854775808})";
    message::ptr m = parse_json(text.data(), text.size());
    ASSERT_TRUE(m);
    std::string out;
    ASSERT_TRUE(write_json(m, out));
    message::ptr again = parse_json(out.data(), out.size());
    ASSERT_TRUE(again);
    std::string out2;
    ASSERT_TRUE(write_json(again, out2));
    EXPECT_EQ(out, out2);
    EXPECT_EQ(again->get_map().at("c")->get_int(), INT64_MIN);
    EXPECT_EQ(again->get_map().at("a")->get_vector()[5]->get_map().at("b")->get_string(), "\xc3\xa9\n");
}

TEST(SioMessage, ReadersOfTheWrongKindAnswerNeutralValues) {
    // A payload of an unexpected shape must never crash the code reading it.
    message::ptr s = string_message::create("x");
    EXPECT_EQ(s->get_int(), 0);
    EXPECT_EQ(s->get_double(), 0);
    EXPECT_FALSE(s->get_bool());
    EXPECT_TRUE(s->get_vector().empty());
    EXPECT_TRUE(s->get_map().empty());
    message::ptr n = int_message::create(5);
    EXPECT_EQ(n->get_string(), "");
    EXPECT_DOUBLE_EQ(n->get_double(), 5.0);

    struct Case {
        double value;
        int64_t expected;
    } cases[] = {{2.9, 2}, {-2.9, -2}, {1e300, 0}, {-1e300, 0}, {std::nan(""), 0}, {9.2e18, 9200000000000000000LL}};
    for (const Case& c : cases) EXPECT_EQ(double_message::create(c.value)->get_int(), c.expected) << c.value;
}
