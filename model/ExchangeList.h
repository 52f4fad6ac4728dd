#pragma once
// The two sites, "cn" at index 0 and "com" at index 1, looked up by site code. The only
// source of each site's hosts, pages and currency.
//
// Threading: made on the UI thread at start-up before any other thread reads it, never
// changed afterwards; lookups (get(siteCode)) are then safe from any thread.

#include "core/NamedObjectList.h"
#include "core/Singleton.h"
#include "model/Exchange.h"
#include "model/SiteHosts.h"

namespace Velmor {
namespace NData {

class ExchangeList : public Util::NamedObjectList<Exchange>, public OS::Singleton<ExchangeList> {
public:
    // The two sites with the hosts of the given table.
    explicit ExchangeList(const SiteHostTable& hosts);

    // The product's list, with the hosts of the deployment table (SiteHostTable::load).
    static ExchangeList* createInstance();
};

}  // namespace NData
}  // namespace Velmor
