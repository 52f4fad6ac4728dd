#pragma once
// How the market model asks the site push connections to start and stop a market channel
// (order-book and trade-history keys). The push client installs its implementation at
// start-up; until one is installed the requests go nowhere.
//
// Threading: install() at start-up on the UI thread; subscribe/unsubscribe are called on
// the UI thread.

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

    // The installed implementation (not owned), or null.
    static MarketChannels* installed() { return installed_; }
    static void install(MarketChannels* channels) { installed_ = channels; }

private:
    static inline MarketChannels* installed_ = nullptr;
};

}  // namespace NData
}  // namespace Velmor
