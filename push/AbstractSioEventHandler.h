#pragma once
// The decode-and-post step shared by every channel handler: a payload is decoded into a T on
// the connection's network thread and the result is handed to the UI thread, where deliver
// brings it into the model. A decode that throws becomes an error delivery instead, and the
// payload is lost silently; the handler goes on with the next one.
//
// The delivery holds the handler weakly: a delivery that arrives after its handler was let
// go (at exit) is dropped. It also drops what its deliver operation refuses by throwing
// (a target the model no longer has), so that pushed input never ends the UI thread's loop.
//
// Threading: onEvent and decode on the network thread; deliver and onError on the UI thread
// (through the push-data handler, in the order the payloads were decoded).

#include <exception>
#include <memory>

#include "core/Exception.h"
#include "core/StaticHandlers.h"
#include "push/SioEventHandler.h"

namespace Velmor {
namespace SIO {

template <typename T>
class AbstractSioEventHandler : public SioEventHandler {
public:
    using Result = std::shared_ptr<T>;
    using SioEventHandler::SioEventHandler;

    void onEvent(const rapidjson::Value& payload) final {
        Result result;
        try {
            result = decode(payload);
        } catch (...) {
            postError();
            return;
        }
        std::weak_ptr<SioEventHandler> self = weak_from_this();
        try {
            OS::getPushDataHandler().post([self, result]() {
                if (auto h = self.lock()) static_cast<AbstractSioEventHandler&>(*h).runDeliver(result);
            });
        } catch (...) {
            postError();
        }
    }

protected:
    // Network thread: the record of one payload, or empty; may throw.
    virtual Result decode(const rapidjson::Value& payload) = 0;
    // UI thread: brings the record into the model; an empty record is delivered as well.
    virtual void deliver(const Result& result) = 0;
    // UI thread: a payload that could not be used. It is counted and otherwise dropped.
    virtual void onError(const std::shared_ptr<OS::Exception>& failure) { countDropped(); }

private:
    void runDeliver(const Result& result) {
        try {
            deliver(result);
        } catch (const OS::Exception&) {
            onError(std::make_shared<OS::Exception>());
        } catch (const std::exception&) {
            onError(std::make_shared<OS::Exception>());
        }
    }

    // The failure crosses as a new plain Exception; what was thrown stays here.
    void postError() {
        std::weak_ptr<SioEventHandler> self = weak_from_this();
        try {
            OS::getPushDataHandler().post([self]() {
                if (auto h = self.lock())
                    static_cast<AbstractSioEventHandler&>(*h).onError(std::make_shared<OS::Exception>());
            });
        } catch (...) {
            // Nothing can carry the failure to the UI thread; the payload is lost either way.
        }
    }
};

}  // namespace SIO
}  // namespace Velmor
