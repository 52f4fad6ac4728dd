#pragma once
// A pushed futures index or estimated delivery price: the key it was pushed under and the
// value. The index and estimated-price lists of the futures model keep the values; the push
// handlers carry only this much to them.
//
// Threading: made on a network thread, read on the UI thread.

#include <string>

#include "core/Object.h"

namespace Velmor {
namespace SIO {

class FuturesPriceDecode : public OS::Object {
    VELMOR_CLASS_ID(FuturesPriceDecode, OS::Object)
public:
    explicit FuturesPriceDecode(const std::string& key, double value = 0) : key(key), value(value) {}

    std::string key;
    double value;
};

}  // namespace SIO
}  // namespace Velmor
