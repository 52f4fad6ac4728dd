// The UTF-8 check of incoming text frames: the same verdict as the websocket layer's byte-wise
// validator, for whole frames and for frames that arrive in pieces split anywhere.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <websocketpp/utf8_validator.hpp>

#include "platform/sio/sio_utf8.h"

using sio::detail::check_utf8;
using Validator = websocketpp::utf8_validator::validator;

namespace {

const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// What the byte-wise validator says of the text: false at the first byte that cannot be
// UTF-8, and whether the text ends inside a sequence.
struct Verdict {
    bool valid;
    bool complete;
};
Verdict byteWise(const std::string& s) {
    Validator v;
    const bool valid = v.decode(s.begin(), s.end());
    return {valid, valid && v.complete()};
}

}  // namespace

TEST(SioUtf8Check, AgreesWithTheByteWiseValidatorHoweverTheFrameIsSplit) {
    const std::string ascii = "[{\"type\":\"vq_btc_depth_driven_200\",\"data\":{\"buyDepthList\":[[1000,1]]}}]";
    const std::vector<std::string> texts = {
        "",
        ascii,
        ascii + "\xE4\xB8\xAD\xE5\x9B\xBD\xE7\xAB\x99" + ascii,  // 中国站 between ASCII runs
        "\xF0\x9F\x98\x80" + ascii + "\xC3\xA9",                  // 4-byte and 2-byte sequences at the ends
        ascii + "\xFF" + ascii,                                   // a byte that is never UTF-8
        ascii + "\xC0\x80",                                       // an overlong NUL
        ascii + "\xED\xA0\x80" + ascii,                           // an encoded surrogate
        ascii + "\xE4\xB8" + "abcdefghijklmnop",                  // a sequence cut by ASCII
        ascii + "\x80" + ascii,                                   // a continuation byte alone
        ascii + "\xE4\xB8",                                       // ends inside a sequence
        "\xF4\x90\x80\x80",                                       // beyond U+10FFFF
    };
    for (const std::string& text : texts) {
        const Verdict expected = byteWise(text);
        {
            Validator v;
            const bool valid = check_utf8(v, bytes(text), text.size());
            EXPECT_EQ(valid, expected.valid) << text;
            if (valid) EXPECT_EQ(v.complete(), expected.complete) << text;
        }
        // Two pieces at every split, as two reads from the link deliver them.
        for (size_t cut = 0; cut <= text.size(); ++cut) {
            Validator v;
            const bool valid =
                check_utf8(v, bytes(text), cut) && check_utf8(v, bytes(text) + cut, text.size() - cut);
            EXPECT_EQ(valid, expected.valid) << text << " cut at " << cut;
            if (valid) EXPECT_EQ(v.complete(), expected.complete) << text << " cut at " << cut;
        }
    }
}
