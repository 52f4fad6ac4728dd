#pragma once
// The settings records of every account met in this run, ordered by account key. Records
// are added on demand and kept across logouts.
//
// Threading: UI thread only.

#include "core/NamedObjectList.h"
#include "core/Singleton.h"
#include "model/AccountSettings.h"

namespace Velmor {
namespace NData {

class AccountSettingsList : public Util::NamedObjectList<AccountSettings>,
                            public OS::Singleton<AccountSettingsList> {
public:
    AccountSettingsList() : Util::NamedObjectList<AccountSettings>(true) {}
};

}  // namespace NData
}  // namespace Velmor
