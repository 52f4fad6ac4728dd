#pragma once
// Base of the model objects that are known by a dotted key (accounts, settings records,
// order books, trade histories, K-line series, frames...).
//
// Threading: the key is fixed at construction (only indicators rename their own last part,
// on the UI thread), so the name accessors may be called from any thread.

#include <string>

#include "core/NamePath.h"
#include "core/Object.h"

namespace Velmor {
namespace NData {

class NamedObject : public OS::Object {
    VELMOR_CLASS_ID(NamedObject, OS::Object)
public:
    NamedObject() = default;
    explicit NamedObject(const std::string& key) : namePath_(key) {}

    // The whole key (the last prefix); an empty name throws std::out_of_range.
    const std::string& getName() const { return namePath_.getFullName(); }
    // The first part: the site code, or frameN; an empty name throws std::out_of_range.
    const std::string& getFirstNamePart() const { return namePath_.getPart(0); }
    // The second prefix ("cn.BTC" of "cn.BTC.15m"); fewer than two parts throws.
    const std::string& getCoinKey() const { return namePath_.getPrefix(1); }

    const NamePath& getNamePath() const { return namePath_; }

protected:
    NamePath namePath_;
};

}  // namespace NData
}  // namespace Velmor
