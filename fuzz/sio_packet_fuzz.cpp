// Feeds arbitrary bytes to the frame decoder as a server's text frame. Anything it accepts
// must survive re-encoding: event arguments are written back as JSON and parsed again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sio/sio_packet.h"

using namespace sio;
using namespace sio::detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    frame f;
    std::string error;
    if (!decode_frame(reinterpret_cast<const char*>(data), size, f, &error)) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    if (f.kind == frame_kind::event) {
        const std::string encoded = encode_event(f.nsp, f.text, f.args);
        // The decoder checked the text as UTF-8, so the encoder must accept it back.
        if (encoded.empty()) __builtin_trap();
        frame again;
        if (!decode_frame(encoded, again, &error) || again.text != f.text || again.args.size() != f.args.size())
            __builtin_trap();
    }
    return 0;
}
