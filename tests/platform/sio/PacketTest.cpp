// The wire codec: what the server may send, well-formed or not, and what the client sends.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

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
        R"(42["m","\ud800"])",    // lone surrogate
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
