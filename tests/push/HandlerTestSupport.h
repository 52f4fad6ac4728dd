#pragma once
// Driving handlers without a connection: a payload text fed to onEvent on the test thread
// (standing in for the network thread), then the UI loop run so that the delivery lands.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/MessageLoopClock.h"
#include "push/PushTargets.h"
#include "push/SioEventHandler.h"

namespace PushTest {

// Parses json (a payload, not an "m" array) and hands it to the handler; then delivers.
inline void feed(Velmor::SIO::SioEventHandler& handler, const std::string& json) {
    rapidjson::Document d;
    d.Parse(json.c_str());
    ASSERT_FALSE(d.HasParseError()) << json;
    handler.onEvent(d);
    Velmor::Platform::TestLoop::runUntilIdle();
}

// Every PushTargets entry recorded as one line of text, in call order. Empties the entries
// (and the decoders) when it goes.
class TargetRecorder {
public:
    TargetRecorder();
    ~TargetRecorder();
    std::vector<std::string> calls;
};

}  // namespace PushTest
