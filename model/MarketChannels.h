#pragma once
// How the market model asks the site push connections to start and stop a market channel
// (order-book and trade-history keys). The order-book and trade-history managers are given
// one by reference (attachChannels); until then their requests go nowhere.
//
// Threading: subscribe/unsubscribe are called on the UI thread.

#include <string>

namespace Velmor {
namespace NData {

class MarketChannels {
public:
    virtual ~MarketChannels() = default;
    // Starts the channel registered under key on its site's connection. A key without a
    // channel throws (the push client's exception).
    virtual void subscribe(const std::string& key) = 0;
    virtual void unsubscribe(const std::string& key) = 0;
    // The channel registered under key carries another contract from now on than the one its
    // data was last taken for (a delivery moved another contract under the period the key
    // names): what its connection holds of the stream so far, and what of it has not reached
    // the model yet, is dropped.
    virtual void forgetStream(const std::string& key) = 0;
};

}  // namespace NData
}  // namespace Velmor
