#pragma once
// The remembered logins, newest first. Its current selection is the login the login window
// offers (-1: none).
//
// Threading: UI thread only.

#include "core/NamedObjectList.h"
#include "core/Singleton.h"
#include "store/RawAccount.h"

namespace Velmor {
namespace NData {

class RawAccountList : public Util::NamedObjectList<RawAccount>,
                       public OS::Singleton<RawAccountList> {
    VELMOR_CLASS_ID(RawAccountList, Util::NamedObjectList<RawAccount>)
public:
    // The program uses getInstance(); tests make their own.
    RawAccountList() = default;
    // Inserts before the first row whose last_login_time is not newer (so before rows of
    // the same time); a key already present throws OS::Exception.
    void add(const Element& row) override;
};

}  // namespace NData
}  // namespace Velmor
