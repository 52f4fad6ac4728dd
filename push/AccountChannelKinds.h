#pragma once
// The kinds of the account channels that each account connection carries (see
// ChannelHandler.h for the shape of a kind, ChannelTables.h for the channels). Every value is
// handed over, in order: an order or balance change is never coalesced away.
//
//   SpotOrderHandler          one spot order that changed: an open one (status neither -1
//                             nor 2) goes into the account's open orders of the channel's
//                             coin ("LTC" on "vq_info_ltc_order", else "BTC"), a finished one
//                             out of them; a payload missing any of its eight members is
//                             dropped
//   SpotAccountHandler        the spot balances changed: the account's spot and borrow
//                             balances are loaded again (the payload is not read)
//   FuturesAccountHandler     the futures account changed: loaded again
//   FuturesTransferHandler    a transfer: the futures, then the spot account loaded again
//   FuturesPositionHandler    the positions of one coin in one margin mode (decoded by the
//                             futures model's positions decoder); BTC for the btc channels
//                             (and any channel the table does not name), cross margin (1)
//                             for the plain channels, fixed (2) for "_4fix" and any other
//   FuturesOrderHandler       one futures order that changed (the futures model's order
//                             decoder); BTC only on "vq_info_future_btc_order"
//   FuturesChangeBondHandler  fixed margin added to or taken from a position; a payload
//                             without the position members or with an amount below 1e-10,
//                             and a contract the coin list does not hold, change nothing
//   FuturesAutoMarginHandler  the auto-margin value as a decimal text (leading blanks and one
//                             sign allowed, reading stops at the first other character, 0
//                             without a digit)
//   FuturesLeverRateHandler   {"lever_rate", "symbol"}: BTC when the symbol contains "btc";
//                             the rate cut toward zero; a payload without either member says
//                             nothing of which rate changed or to what: it changes nothing
//   FuturesBondModelHandler   "1" cross margin, "2" fixed margin; any other text changes
//                             nothing
//
// Every delivery acts for the logged-in account of the key's second prefix (the account
// key): a push decoded just before its account logged out finds nobody and is dropped; it
// never reaches another account. Decoding reads the payload only; the account, the coin
// list and the site list are read by the deliveries, on the UI thread.
//
// Threading: decode on the account connection's network thread, deliver on the UI thread.

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/Object.h"
#include "model/Account.h"
#include "push/ChannelHandler.h"
#include "push/PushTargets.h"
#include "rest/requests/SpotOrder.h"

namespace Velmor {
namespace SIO {

using Payload = rapidjson::Value;

// The logged-in account an account channel's handler delivers for; empty when none.
std::shared_ptr<NData::Account> findPushedAccount(const SioEventHandler& handler);

class ChangeBondDecode : public OS::Object {
    VELMOR_CLASS_ID(ChangeBondDecode, OS::Object)
public:
    double amount = 0;
    int operation = 0;  // 1: added (the amount passes as positive); otherwise taken (negative)
    std::string positionKey;
    std::string contractId;

    double signedAmount() const { return operation == 1 ? amount : 0 - amount; }
};

class AutoMarginDecode : public OS::Object {
    VELMOR_CLASS_ID(AutoMarginDecode, OS::Object)
public:
    int autoMargin = 1;
};

class LeverRateDecode : public OS::Object {
    VELMOR_CLASS_ID(LeverRateDecode, OS::Object)
public:
    double leverRate = 10.0;
    int coinIndex = 0;  // 0 BTC, 1 LTC
};

class BondModeDecode : public OS::Object {
    VELMOR_CLASS_ID(BondModeDecode, OS::Object)
public:
    int bondType = 1;  // 1 cross margin, 2 fixed margin
};

struct SpotOrderKind {
    static constexpr const char* name = "SpotOrderHandler";
    static constexpr HandOver handOver = HandOver::Every;
    using Record = NData::SpotOrder;
    struct State {
        explicit State(const SioEventHandler& h);
        const std::string coin;  // "LTC" on "vq_info_ltc_order", "BTC" on every other channel
    };
    static std::shared_ptr<Record> decode(const SioEventHandler& h, State&, const Payload& payload);
    static void deliver(const SioEventHandler& h, const State& s, const std::shared_ptr<Record>& order);

    // The order of one payload without the display texts (and the open flag they set); empty
    // when a member is missing or of another type.
    static std::shared_ptr<NData::SpotOrder> parseFields(const Payload& payload);
    // The same with the display texts of the site. Throws OS::Exception for an unknown site.
    static std::shared_ptr<NData::SpotOrder> parseOrder(const std::string& siteCode, const Payload& payload);
    // Where a pushed order of the account goes: an open one to the open orders (putSpotOrder),
    // one no longer open (cancelled or filled) out of them (removeSpotOrder). UI thread.
    static void deliverOrder(const PushTargets& targets, const std::shared_ptr<NData::Account>& account,
                             const std::string& coin, const std::shared_ptr<NData::SpotOrder>& order);
};

// The balance channels carry nothing the client reads.
struct SpotAccountKind {
    static constexpr const char* name = "SpotAccountHandler";
    static constexpr HandOver handOver = HandOver::Every;
    using Record = OS::Object;
    using State = NoState;
    static std::shared_ptr<Record> decode(const SioEventHandler&, State&, const Payload&) { return nullptr; }
    static void deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>&);
};

struct FuturesAccountKind {
    static constexpr const char* name = "FuturesAccountHandler";
    static constexpr HandOver handOver = HandOver::Every;
    using Record = OS::Object;
    using State = NoState;
    static std::shared_ptr<Record> decode(const SioEventHandler&, State&, const Payload&) { return nullptr; }
    static void deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>&);
};

struct FuturesTransferKind {
    static constexpr const char* name = "FuturesTransferHandler";
    static constexpr HandOver handOver = HandOver::Every;
    using Record = OS::Object;
    using State = NoState;
    static std::shared_ptr<Record> decode(const SioEventHandler&, State&, const Payload&) { return nullptr; }
    static void deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>&);
};

struct FuturesPositionKind {
    static constexpr const char* name = "FuturesPositionHandler";
    static constexpr HandOver handOver = HandOver::Every;
    using Record = OS::Object;  // the futures model's position list
    struct State {
        explicit State(const SioEventHandler& h);
        bool isBtc = true;
        int bondType = 2;
    };
    static std::shared_ptr<Record> decode(const SioEventHandler& h, State& s, const Payload& payload);
    static void deliver(const SioEventHandler& h, const State& s, const std::shared_ptr<Record>& positions);
};

struct FuturesOrderKind {
    static constexpr const char* name = "FuturesOrderHandler";
    static constexpr HandOver handOver = HandOver::Every;
    using Record = FuturesOrderDecode;
    struct State {
        explicit State(const SioEventHandler& h);
        const bool isBtc;
    };
    static std::shared_ptr<Record> decode(const SioEventHandler& h, State& s, const Payload& payload);
    static void deliver(const SioEventHandler& h, const State& s, const std::shared_ptr<Record>& order);
};

struct FuturesChangeBondKind {
    static constexpr const char* name = "FuturesChangeBondHandler";
    static constexpr HandOver handOver = HandOver::Every;
    using Record = ChangeBondDecode;
    using State = NoState;
    static std::shared_ptr<Record> decode(const SioEventHandler& h, State&, const Payload& payload);
    static void deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>& change);
};

struct FuturesAutoMarginKind {
    static constexpr const char* name = "FuturesAutoMarginHandler";
    static constexpr HandOver handOver = HandOver::Every;
    using Record = AutoMarginDecode;
    using State = NoState;
    static std::shared_ptr<Record> decode(const SioEventHandler& h, State&, const Payload& payload);
    static void deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>& value);

    // The value of a text as read above, kept within the range of int.
    static int decimalPrefixValue(const char* text, size_t length);
};

struct FuturesLeverRateKind {
    static constexpr const char* name = "FuturesLeverRateHandler";
    static constexpr HandOver handOver = HandOver::Every;
    using Record = LeverRateDecode;
    using State = NoState;
    static std::shared_ptr<Record> decode(const SioEventHandler& h, State&, const Payload& payload);
    static void deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>& rate);
};

struct FuturesBondModelKind {
    static constexpr const char* name = "FuturesBondModelHandler";
    static constexpr HandOver handOver = HandOver::Every;
    using Record = BondModeDecode;
    using State = NoState;
    static std::shared_ptr<Record> decode(const SioEventHandler& h, State&, const Payload& payload);
    static void deliver(const SioEventHandler& h, const State&, const std::shared_ptr<Record>& mode);
};

using SpotOrderHandler = ChannelHandler<SpotOrderKind>;
using SpotAccountHandler = ChannelHandler<SpotAccountKind>;
using FuturesAccountHandler = ChannelHandler<FuturesAccountKind>;
using FuturesTransferHandler = ChannelHandler<FuturesTransferKind>;
using FuturesPositionHandler = ChannelHandler<FuturesPositionKind>;
using FuturesOrderHandler = ChannelHandler<FuturesOrderKind>;
using FuturesChangeBondHandler = ChannelHandler<FuturesChangeBondKind>;
using FuturesAutoMarginHandler = ChannelHandler<FuturesAutoMarginKind>;
using FuturesLeverRateHandler = ChannelHandler<FuturesLeverRateKind>;
using FuturesBondModelHandler = ChannelHandler<FuturesBondModelKind>;

}  // namespace SIO
}  // namespace Velmor
