#pragma once
// An account's spot order channel ("vq_info_btc_order", "vq_info_ltc_order"): one order
// that changed, {"id", "status", "tradeType", "tradeAmount", "averagePrice", "dealAmount",
// "tradeCnyPrice", "createdDate"}. An open order (status neither -1 nor 2) is put into the
// account's open orders of the channel's coin, a finished one taken out of them. A payload
// missing any member is dropped.
//
// Threading: decode on the network thread, deliver (with the texts, which read the site
// list) on the UI thread.

#include "model/Account.h"
#include "push/AbstractSioEventHandler.h"
#include "rest/requests/SpotOrder.h"

namespace Velmor {
namespace SIO {

class SpotOrderHandler : public AbstractSioEventHandler<NData::SpotOrder> {
    VELMOR_CLASS_ID(SpotOrderHandler, AbstractSioEventHandler<NData::SpotOrder>)
public:
    SpotOrderHandler(const std::string& key, const std::string& channel, bool subscribed = true)
        : AbstractSioEventHandler(key, channel, subscribed) {}

    // The order of one payload with the display texts of the site; empty when a member is
    // missing or of another type. Throws OS::Exception for an unknown site.
    static std::shared_ptr<NData::SpotOrder> parseOrder(const std::string& siteCode,
                                                        const rapidjson::Value& payload);
    // The same without the display texts (and the open flag they set): what the network
    // thread decodes, reading nothing but the payload.
    static std::shared_ptr<NData::SpotOrder> parseFields(const rapidjson::Value& payload);

    // "LTC" on "vq_info_ltc_order", "BTC" on every other channel.
    std::string getCoin() const;

    // Where a pushed order of the account goes: an open one to the open orders (putSpotOrder),
    // one no longer open (cancelled or filled) out of them (removeSpotOrder). UI thread.
    static void deliverOrder(const std::shared_ptr<NData::Account>& account, const std::string& coin,
                             const std::shared_ptr<NData::SpotOrder>& order);

protected:
    Result decode(const rapidjson::Value& payload) override;
    void deliver(const Result& order) override;
};

}  // namespace SIO
}  // namespace Velmor
