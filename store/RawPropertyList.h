#pragma once
// Every settings row of property.db, by name.
//
// Threading: UI thread only.

#include "core/NamedObjectList.h"
#include "core/Singleton.h"
#include "store/RawProperty.h"

namespace Velmor {
namespace NData {

class RawPropertyList : public Util::NamedObjectList<RawProperty>,
                        public OS::Singleton<RawPropertyList> {
    VELMOR_CLASS_ID(RawPropertyList, Util::NamedObjectList<RawProperty>)
public:
    // The program uses getInstance(); tests make their own.
    RawPropertyList() = default;
    // Set when loading begins; until then new settings are not written to the file, which
    // might still hold rows of the same names.
    bool loaded = false;
};

}  // namespace NData
}  // namespace Velmor
