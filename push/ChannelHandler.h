#pragma once
// The handler of one push channel, made from the channel's kind. A kind is described once,
// by a descriptor:
//
//   struct SpotTickerKind {
//       static constexpr const char* name = "SpotTickerHandler";
//       static constexpr HandOver handOver = HandOver::Newest;
//       using Record = NData::SpotTicker;            // the plain data a payload decodes to
//       struct State { ... };                        // what the handler keeps (flags, depth)
//       static std::shared_ptr<Record> decode(const SioEventHandler&, State&, const Payload&);
//       static void deliver(const SioEventHandler&, const State&, const std::shared_ptr<Record>&);
//   };
//   using SpotTickerHandler = ChannelHandler<SpotTickerKind>;
//
// (deliver reaches the other models through h.targets(): see PushTargets)
//
// and ChannelHandler<Kind> does the rest: on the network thread decode (which reads nothing
// but the payload and the handler's own state: no model object), then the hand-over to the
// UI thread (see PushInbox), where deliver brings the record into the model. A record decoded
// in a stream generation forgotten before its delivery is not delivered. A decode that
// throws drops the payload (counted); the handler goes on with the next one. An empty record
// is handed over and delivered as well.
//
// State is made from the handler (its key and channel) and lives as long as it; decode
// changes it on the network thread only, deliver reads only what never changes after
// construction (flags). A kind whose state holds data of the stream says how to drop it, for
// when the channel starts to carry another instrument (SioEventHandler::forgetStream); it is
// called on the network thread before the first payload decoded after the forget:
//   static void forget(State&);
//
// A kind whose payloads carry depth levels says so (readsDepth), keeps their form in its
// State (depthForm) and decodes with the sides a connection read from the text as well:
//   static constexpr bool readsDepth = true;
//   static std::shared_ptr<Record> decode(const SioEventHandler&, State&, const Payload&,
//                                         NData::DepthLevelCapture* sides);

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "push/SioEventHandler.h"

namespace Velmor {
namespace SIO {

// The state of a kind that keeps nothing.
struct NoState {
    explicit NoState(const SioEventHandler&) {}
};

template <typename Kind, typename = void>
struct KindReadsDepth : std::false_type {};
template <typename Kind>
struct KindReadsDepth<Kind, std::void_t<decltype(Kind::readsDepth)>> : std::bool_constant<Kind::readsDepth> {};

template <typename Kind, typename = void>
struct KindForgets : std::false_type {};
template <typename Kind>
struct KindForgets<Kind, std::void_t<decltype(Kind::forget(std::declval<typename Kind::State&>()))>> : std::true_type {};

template <typename Kind>
class ChannelHandler : public SioEventHandler {
    VELMOR_CLASS_ID(ChannelHandler, SioEventHandler)
public:
    using KindType = Kind;
    using Record = typename Kind::Record;
    using State = typename Kind::State;
    using Result = std::shared_ptr<Record>;

    ChannelHandler(const std::string& key, const std::string& channel, bool subscribed,
                   std::shared_ptr<const PushTargets> targets)
        : SioEventHandler(key, channel, subscribed, std::move(targets)), state_(static_cast<const SioEventHandler&>(*this)) {}

    static constexpr const char* kindName() { return Kind::name; }

    void onEvent(const rapidjson::Value& payload) final {
        const uint32_t generation = enterGeneration();
        Result record;
        try {
            record = Kind::decode(*this, state_, payload);
        } catch (...) {
            countDropped();
            return;
        }
        handOver(std::move(record), Kind::handOver, generation);
    }

    const NData::DepthForm* depthForm() const final {
        if constexpr (KindReadsDepth<Kind>::value)
            return &state_.depthForm;
        else
            return nullptr;
    }

    void onDepthEvent(const rapidjson::Value& payload, NData::DepthLevelCapture& sides) final {
        if constexpr (KindReadsDepth<Kind>::value) {
            const uint32_t generation = enterGeneration();
            Result record;
            try {
                record = Kind::decode(*this, state_, payload, &sides);
            } catch (...) {
                countDropped();
                return;
            }
            handOver(std::move(record), Kind::handOver, generation);
        } else {
            (void)sides;  // never read for a kind without depth: the payload is whole
            onEvent(payload);
        }
    }

    // The handler's state, for its flags (network thread for what decode changes).
    const State& state() const { return state_; }

protected:
    void deliverHandedOver(const std::shared_ptr<void>& value) override {
        Kind::deliver(*this, state_, std::static_pointer_cast<Record>(value));
    }

private:
    // Network thread, before a payload is decoded: the stream generation it belongs to. The
    // state is dropped once after each forget, so a payload decoded from here on holds
    // nothing of what came before; a forget that comes while it is decoded drops its record.
    uint32_t enterGeneration() {
        const uint32_t generation = getStreamGeneration();
        if (generation != seenGeneration_) {
            seenGeneration_ = generation;
            if constexpr (KindForgets<Kind>::value) Kind::forget(state_);
        }
        return generation;
    }

    State state_;
    uint32_t seenGeneration_ = 0;  // network thread
};

template <typename Kind>
const int ChannelHandler<Kind>::classId = OS::allocateClassId();

}  // namespace SIO
}  // namespace Velmor
