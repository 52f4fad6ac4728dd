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

// A set of delivery targets whose every entry records its call as one line of text, in
// call order; no decoders (a test sets them before its handlers decode). When it goes it
// empties its delivery entries (read on the UI thread only), so that a connection that still
// holds the targets delivers nowhere.
class TargetRecorder {
public:
    TargetRecorder();
    ~TargetRecorder();
    std::vector<std::string> calls;
    const std::shared_ptr<Velmor::SIO::PushTargets> targets = std::make_shared<Velmor::SIO::PushTargets>();
};

}  // namespace PushTest
