#pragma once
// The indicator engine's one contact with the K-line model: counting users of a series,
// reading its bars and how they last changed, and hearing when a coin's series changed.
//
// Threading: UI thread only.

#include <functional>
#include <memory>
#include <string>

#include "core/ListenerList.h"
#include "indicators/EvaluationContext.h"

namespace Velmor {
namespace NData {

class KLineSource {
public:
    // How a series last changed: rewritten as a whole (reload or new display rate).
    static constexpr int kRewritten = 1;

    virtual ~KLineSource() = default;

    // One more (one less) user of the series key's coin.
    virtual void acquire(const std::string& seriesKey) = 0;
    virtual void release(const std::string& seriesKey) = 0;
    // The series' live bars. An unknown coin or period throws OS::Exception.
    virtual std::shared_ptr<OHLCDataBuffer> getBars(const std::string& seriesKey) = 0;
    // How the series last changed (kRewritten, or another kind).
    virtual int getChangeKind(const std::string& seriesKey) = 0;
    // Calls back with the coin key whenever the coin's series changed.
    virtual OS::Subscription subscribeUpdates(std::function<void(const std::string&)> callback) = 0;

    // The program's K-line model; null until one is installed.
    static KLineSource* model();
    static void installModel(KLineSource* source);
};

}  // namespace NData
}  // namespace Velmor
